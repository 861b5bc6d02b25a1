#pragma once
// Esc in the editor: the loop is completed, the header and the samples are written.

#include <array>
#include <cstdint>
#include <vector>

#include "base/numbers.h"
#include "state/patch_settings.h"
#include "state/wave.h"

namespace sonoflet {

// Everything after the period becomes repetitions of the loop [LoopStart, LoopEnd);
// a sample written early is the source of a later one when the tail is longer than
// the loop. Sources beyond the buffer end the completion there.
void CompleteLoop(Wave& wave);

// The header the save writes and the number of samples that follow it, which is what
// the header announces: the kept header with the wave's lengths in its size and loop
// fields, or a fresh one for length L (EditedWaveSizes). The wave's lengths keep
// counting samples; the header's byte counts are worked out here.
struct SavedHeader {
  std::array<uint8_t, kPatchHeaderSize> bytes{};
  uint32_t samples = 0;
};
SavedHeader SavedHeaderOf(const Wave& wave, const PatchSettings& patch, Real length_in_use);

// The bytes of the patch that Esc would save now: the wave with its loop completed (in
// a copy; `wave` stays as it is), behind the header of SavedHeaderOf and the samples it
// announces.
std::vector<uint8_t> EditedPatchBytes(const Wave& wave, const PatchSettings& patch,
                                      Real length_in_use);

}  // namespace sonoflet
