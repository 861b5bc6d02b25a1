/*
 * Builds songs as plain lists of timed notes laid over a base song that carries the shared tempo;
 * MidiFileBytes is what turns such a song into file bytes.
 */
#include "midi/songs.h"

#include <array>

namespace sonoflet {
namespace {

// Multiplying before dividing keeps the integer result exact: 480 * 9 / 10 is 432 ticks, which
// leaves 48 silent.
constexpr uint32_t kScaleSoundingTicks = kTicksPerBeat * 9 / 10;
// Semitones of the major scale above its key note, up to the octave.
constexpr std::array<int, 8> kMajorScaleSteps = {0, 2, 4, 5, 7, 9, 11, 12};

MidiSong EmptySong() {
  MidiSong song;
  song.ticks_per_quarter = static_cast<int>(kTicksPerBeat);
  song.microseconds_per_quarter = kMicrosecondsPerBeat;
  return song;
}

}  // namespace

MidiSong ScaleSong() {
  MidiSong song = EmptySong();
  song.notes = CMajorScaleUpAndDown(kMiddleCKey, kTicksPerBeat, kScaleSoundingTicks, kSongVelocity);
  return song;
}

MidiSong NoteSong(int key) {
  MidiSong song = EmptySong();
  song.notes = {{key, kSongVelocity, 0, kTicksPerBeat}};
  return song;
}

std::vector<MidiNote> CMajorScaleUpAndDown(int first_key, uint32_t note_ticks,
                                           uint32_t sounding_ticks, int velocity) {
  std::vector<int> keys;
  for (int step : kMajorScaleSteps) keys.push_back(first_key + step);
  // Skips the octave note on the way down so that it sounds once: 8 keys up and 7 down make 15.
  for (auto step = kMajorScaleSteps.rbegin() + 1; step != kMajorScaleSteps.rend(); ++step) {
    keys.push_back(first_key + *step);
  }
  std::vector<MidiNote> notes;
  uint32_t start = 0;
  for (int key : keys) {
    notes.push_back({key, velocity, start, sounding_ticks});
    start += note_ticks;
  }
  return notes;
}

}  // namespace sonoflet
