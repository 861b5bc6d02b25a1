#pragma once
// The 335-byte GF1 patch header: file header, instrument, layer and wave record of a
// patch with one looped 16-bit wave.

#include <array>
#include <cstdint>
#include <string>

#include "base/numbers.h"
#include "platform/files.h"
#include "state/patch_settings.h"
#include "state/wave.h"

namespace sonoflet {

// The longest generated patch, in units of 200 samples (30,100 samples; its wave size
// still fits the 16-bit size fields).
inline constexpr Real kLongestGeneratedLength = 150.0L;

// The root frequencies a patch made here may have, in thousandths of a hertz: from the
// lowest note the header's key range covers (its low frequency) up to the three bytes
// the program writes.
inline constexpr uint32_t kLowestRootMillihertz = 11116;
inline constexpr uint32_t kHighestRootMillihertz = 0xFFFFFF;

// A frequency in thousandths of a hertz as "261.630".
std::string HertzText(uint32_t millihertz);

// The sizes the wave record announces, in bytes.
struct AnnouncedSizes {
  uint32_t wave_bytes = 0;
  uint32_t loop_start_bytes = 0;
  uint32_t loop_end_bytes = 0;
};

// What the driver settles about a patch before any of it is written. It is worked out
// once per patch, from the menu choice and PatchLength, and handed to the generators,
// the editor and the header writer.
struct PatchPlan {
  MenuChoice choice = MenuChoice::kNone;
  Real length_in_use = 0.0L;  // L, from LengthInUse
  // How many samples the generator of the choice writes behind the header; 0 for the
  // editor.
  uint32_t generated_samples = 0;
  // What a generated patch's header announces; the editor's save announces the edited
  // wave instead (EditedWaveSizes).
  AnnouncedSizes announced;
};

PatchPlan PlanPatch(MenuChoice choice, Real patch_length);

// Whether the choice is one of the three generators (basic shapes, overtones, noise).
bool IsGeneratedChoice(MenuChoice choice);

// The length in use L for a patch of this choice. Generated patches hold PatchLength to
// 0..150 (the command line and parameter files apply no limit, and longer or negative
// lengths would wrap the size fields); the editor's save takes PatchLength as it is.
// This is the one place where the length is held to its range.
Real LengthInUse(MenuChoice choice, Real patch_length);

// How many samples the generator of `choice` writes behind the header for a length L of
// 0..150; 0 for any other choice.
uint32_t GeneratedSampleCount(MenuChoice choice, Real length_in_use);

// The sizes of the edited wave (its own lengths, in bytes) as the header announces them
// for length L; the save writes the samples they announce. Any L but 0 announces the
// wave's own sizes. L = 0 announces 400 bytes with a loop end at 200 (a wave shorter
// than 200 samples only its own length, the loop end at most that), and the loop starts
// at 0 unless its own start lies before that loop end.
AnnouncedSizes EditedWaveSizes(Real length_in_use, const AnnouncedSizes& wave_bytes);

// The root frequency field: PatchFrequency in thousandths of a hertz, rounded. A
// frequency below the patch's lowest note, 11.116 Hz (0 from a text that is not a
// number, every negative one), is written as 440 Hz.
uint32_t RootFrequencyField(Real patch_frequency);

// The header bytes of the patch being made, announcing these sizes.
std::array<uint8_t, kPatchHeaderSize> PatchHeaderBytes(const PatchSettings& patch,
                                                       const AnnouncedSizes& sizes);

// Appends the header of the patch being made to `patch_file`: the one header call for
// every patch, generated or edited.
void WritePatchHeader(const PatchSettings& patch, const AnnouncedSizes& sizes,
                      OutputFile& patch_file);

}  // namespace sonoflet
