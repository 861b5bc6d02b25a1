// Drives the patch loading with arbitrary bytes: the first byte chooses the combination
// and the repeat number, the rest is split into the first and the second file.

#include "patchfile/input_patch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "state/wave.h"

namespace {

using sonoflet::CombineMode;
constexpr sonoflet::Combination kCombinations[] = {
    {CombineMode::kMix, 50.0L},     {CombineMode::kMix, 100.0L}, {CombineMode::kMix, -100.0L},
    {CombineMode::kMix, -33.3L},    {CombineMode::kAppend},      {CombineMode::kVolume},
    {CombineMode::kAbsoluteVolume}, {CombineMode::kMix, 0.0L}};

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
  const sonoflet::Combination& combination = kCombinations[choice & 7];
  // Small repeat numbers keep each run short; larger ones only skip further.
  const uint32_t repeat_count = 1u + (choice >> 3);
  for (uint32_t pass = 0; pass < repeat_count; ++pass) {
    sonoflet::CombinePass(wave, second, combination, pass, repeat_count);
  }
  sonoflet::FinishCombination(wave);
  if (wave.wave_samples > sonoflet::kMaxLoadedSamples ||
      wave.loop_end_samples > sonoflet::kMaxLoadedSamples) {
    __builtin_trap();
  }
  return 0;
}
