#pragma once
// The 335-byte GF1 patch header: file header, instrument, layer and wave record of a
// patch with one looped 16-bit wave.

#include <array>
#include <cstdint>

#include "base/numbers.h"
#include "platform/files.h"
#include "state/program_state.h"

namespace sonoflet {

// The longest generated patch, in units of 200 samples (30,100 samples; its wave size
// still fits the 16-bit size fields).
inline constexpr Real kLongestGeneratedLength = 150.0L;

// The length in use L for a patch of this choice. Generated patches hold PatchLength to
// 0..150 (the command line and parameter files apply no limit, and longer or negative
// lengths would wrap the size fields); the editor's save takes PatchLength as it is.
Real LengthInUse(MenuChoice choice, Real patch_length);

// How many samples the generator of `choice` (basic shapes, overtones, noise) writes
// behind the header for length L; 0 for any other choice.
uint32_t GeneratedSampleCount(MenuChoice choice, Real length_in_use);

// The sizes the wave record announces, in bytes.
struct AnnouncedSizes {
  uint32_t wave_bytes = 0;
  uint32_t loop_start_bytes = 0;
  uint32_t loop_end_bytes = 0;
};

// L = 0 announces 400 and 200 bytes (an edited wave shorter than that only its own
// length); the editor's save announces its wave length and loop end (already in
// bytes); a generated patch 400 L + 200 and 400 L, rounded. For
// generated patches both are then brought down to an even count and to the data that
// follow, so that no player reads past the end of the file or into half a sample, and
// a loop that would be empty covers the whole wave.
AnnouncedSizes AnnouncedWaveSizes(const ProgramState& state, Real length_in_use);

// The root frequency field: PatchFrequency in thousandths of a hertz, rounded. A
// frequency below the patch's lowest note, 11.116 Hz (0 from a text that is not a
// number, every negative one), is written as 440 Hz.
uint32_t RootFrequencyField(Real patch_frequency);

// The header bytes of the patch being made with length L.
std::array<uint8_t, kPatchHeaderSize> PatchHeaderBytes(const ProgramState& state,
                                                       Real length_in_use);

// Appends the header of the patch being made to `patch_file` and takes the length in
// use (state.patch.length_in_use) from PatchLength.
void WritePatchHeader(ProgramState& state, OutputFile& patch_file);

}  // namespace sonoflet
