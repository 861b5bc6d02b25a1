#include "generators/white_noise.h"

#include "patchfile/patch_header.h"
#include "patchfile/sample_output.h"

namespace sonoflet {
namespace {

// Draws cover 0..64,999, so the file holds 0..32,767 and -32,768..-537.
constexpr uint16_t kNoiseBound = 65000;

}  // namespace

uint32_t NoiseSeedFor(const TimeOfDay& time) {
  const auto byte = [](int value) { return static_cast<uint32_t>(value) & 0xFFu; };
  return ((byte(time.second) << 8 | byte(time.hundredths)) << 16) |
         (byte(time.hour) << 8 | byte(time.minute));
}

uint16_t NoiseRandom(NoiseSettings& noise, uint16_t bound) {
  noise.noise_seed = noise.noise_seed * 134775813u + 1u;
  return static_cast<uint16_t>((noise.noise_seed >> 16) % bound);
}

void GenerateWhiteNoise(ProgramState& state, Platform& platform, OutputFile& patch_file) {
  if (state.patch.menu_choice != MenuChoice::kWhiteNoise) return;
  WritePatchHeader(state, patch_file);
  state.noise.noise_seed = NoiseSeedFor(platform.clock.Now());
  const uint32_t count = GeneratedSampleCount(MenuChoice::kWhiteNoise, state.patch.length_in_use);
  for (uint32_t index = 1; index <= count; ++index) {
    state.stream.sample_index = static_cast<int32_t>(index);
    state.stream.sample_value = NoiseRandom(state.noise, kNoiseBound);
    PutSample(state, platform.graphics, patch_file);
  }
}

}  // namespace sonoflet
