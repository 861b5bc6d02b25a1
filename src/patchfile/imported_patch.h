#pragma once
// A recorded sound made into a patch: one looped 16-bit wave with the sound's own sample
// rate, the loop and root frequency it comes with, and the 19 patch parameters. Pure:
// the sound is already decoded (wav_file.h decodes files).

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "state/patch_settings.h"

namespace sonoflet {

// The longest wave that both players play: TiMidity++ counts a wave's samples in 20
// bits, refuses a longer wave and hangs on one of exactly 2^20 samples.
inline constexpr uint32_t kLongestPatchSamples = (1u << 20) - 1;

struct SoundForPatch {
  std::span<const int16_t> samples;
  uint32_t sample_rate_hz = 0;
  uint32_t loop_start_samples = 0;
  uint32_t loop_end_samples = 0;  // the first sample after the loop
  uint32_t root_frequency_millihertz = 440000;
  // Added to the header's modes: the loop's direction (0 forward, or gf1::modes'
  // kBidirectional or kBackward).
  uint8_t loop_modes = 0;
  PatchParameters parameters = kDefaultPatchParameters;
  std::string wave_name;  // cut to the wave record's seven characters
};

struct PatchBuildError {
  std::string message;
};

// The whole patch file, or why the sound does not fit a patch.
std::variant<std::vector<uint8_t>, PatchBuildError> ImportedPatchBytes(const SoundForPatch& sound);

}  // namespace sonoflet
