#pragma once
// The songs both programs play with a patch: the scale (the session's after F5, the
// program's own on p in the main menu) and the single notes of the editor's piano keys.
// All run at 120 beats a minute, 480 ticks a beat: a beat is half a second.

#include <cstdint>
#include <vector>

#include "midi/midi_file.h"

namespace sonoflet {

inline constexpr int kMiddleCKey = 60;
inline constexpr uint32_t kTicksPerBeat = 480;
inline constexpr uint32_t kMicrosecondsPerBeat = 500'000;
inline constexpr int kSongVelocity = 100;

// C major from middle C up an octave and down again, a note every half second, each
// sounding nine tenths of that, so that the notes stand a little apart.
MidiSong ScaleSong();

// One note of `key` (0..127), held half a second and then released.
MidiSong NoteSong(int key);

// The notes of the C major scale from `first_key` up an octave and down again
// (15 notes), each `note_ticks` long and sounding for `sounding_ticks` of them.
std::vector<MidiNote> CMajorScaleUpAndDown(int first_key, uint32_t note_ticks,
                                           uint32_t sounding_ticks, int velocity);

}  // namespace sonoflet
