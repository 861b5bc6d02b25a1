#pragma once
// A small standard MIDI file writer: format 0, one track, one tempo, notes on one
// channel with one program. Enough for the scale and the single notes the programs
// play (songs.h) and for the notes the player tests render.

#include <cstdint>
#include <vector>

namespace sonoflet {

struct MidiNote {
  int key = 60;        // 0..127, 60 = middle C, 69 = A 440 Hz
  int velocity = 100;  // 1..127
  uint32_t start_ticks = 0;
  uint32_t length_ticks = 0;
};

struct MidiSong {
  int ticks_per_quarter = 480;                  // 1..32767
  uint32_t microseconds_per_quarter = 500'000;  // at most 2^24 - 1
  int channel = 0;                              // 0..15 (channel 10, the drums, is 9)
  int program = 0;                              // 0..127
  std::vector<MidiNote> notes;
  // The end of the track comes this long after the last note ends: a player that stops
  // at the end of the track plays the release of the last notes within it.
  uint32_t tail_ticks = 0;
};

// The bytes of the MIDI file: header chunk, then one track with the tempo, the
// program change and the notes (a note's end comes before a note that starts at the
// same tick), closed by the end-of-track event `tail_ticks` after the last event. Values outside
// their ranges raise the range-check error.
std::vector<uint8_t> MidiFileBytes(const MidiSong& song);

}  // namespace sonoflet
