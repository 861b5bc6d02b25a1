// Drives the patch loading with arbitrary bytes: the first byte chooses the combination
// and the repeat number, the rest is split into the first and the second file. After
// the loading and after the combination the lengths must fit the buffer and the kept
// header must announce them as a player can play them.

#include "patchfile/input_patch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "patchfile/gf1_layout.h"
#include "state/wave.h"

namespace {

using sonoflet::CombineMode;
constexpr sonoflet::Combination kCombinations[] = {
    {CombineMode::kMix, 50.0L},     {CombineMode::kMix, 100.0L}, {CombineMode::kMix, -100.0L},
    {CombineMode::kMix, -33.3L},    {CombineMode::kAppend},      {CombineMode::kVolume},
    {CombineMode::kAbsoluteVolume}, {CombineMode::kMix, 0.0L}};

// Loop start < loop end <= wave length <= the buffer's share (or all 0), the header's
// fields saying the same in bytes, signed 16-bit data, and no loop bit on a dropped loop.
void CheckConsistent(const sonoflet::Wave& wave) {
  namespace gf1 = sonoflet::gf1;
  const uint32_t wave_samples = wave.wave_samples;
  const uint32_t loop_start = wave.loop_start_samples;
  const uint32_t loop_end = wave.loop_end_samples;
  const bool empty = wave_samples == 0 && loop_start == 0 && loop_end == 0;
  if (!empty && !(loop_start < loop_end && loop_end <= wave_samples)) __builtin_trap();
  if (wave_samples > static_cast<uint32_t>(sonoflet::kMaxLoadedSamples)) __builtin_trap();
  const auto& header = wave.loaded_header;
  if (gf1::Get(header, gf1::kWaveSize) != 2 * wave_samples ||
      gf1::Get(header, gf1::kLoopStart) != 2 * loop_start ||
      gf1::Get(header, gf1::kLoopEnd) != 2 * loop_end) {
    __builtin_trap();
  }
  const uint8_t modes = gf1::Get(header, gf1::kModes);
  if ((modes & (gf1::modes::kSixteenBit | gf1::modes::kUnsigned)) != gf1::modes::kSixteenBit) {
    __builtin_trap();
  }
  if (empty && (modes & gf1::modes::kLooping) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const uint8_t choice = data[0];
  const std::size_t split = data[1] * (size - 2) / 255;
  const std::span<const uint8_t> rest(data + 2, size - 2);
  const auto first = rest.first(split);
  const auto second = rest.subspan(split);

  const auto owned = std::make_unique<sonoflet::Wave>();  // too large for the stack
  sonoflet::Wave& wave = *owned;
  sonoflet::LoadFirstPatch(wave, first);
  CheckConsistent(wave);
  const sonoflet::Combination& combination = kCombinations[choice & 7];
  // Small repeat numbers keep each run short; larger ones only skip further.
  const uint32_t repeat_count = 1u + (choice >> 3);
  for (uint32_t pass = 0; pass < repeat_count; ++pass) {
    sonoflet::CombinePass(wave, second, combination, pass, repeat_count);
  }
  sonoflet::FinishCombination(wave);
  CheckConsistent(wave);
  return 0;
}
