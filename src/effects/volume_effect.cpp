#include "effects/volume_effect.h"

#include <algorithm>
#include <cmath>

namespace sonoflet {

namespace {

enum class VolumeShape { kConstant, kTremolo, kFadeIn, kFadeOut };

VolumeShape ShapeOf(Real argument) {
  if (argument < 0.0L) return VolumeShape::kTremolo;
  if (argument >= 400.0L && argument < 500.0L) return VolumeShape::kFadeIn;
  if (argument >= 500.0L && argument < 600.0L) return VolumeShape::kFadeOut;
  return VolumeShape::kConstant;
}

// The marker's whole percentage that a fade argument carries: the argument rounded,
// counted from the start of its hundred. Counting from the start rather than taking
// the rounded value modulo 100 keeps a level within half a percent of 100 (or of 0,
// for the fade-in) at 100 instead of wrapping it round to 0.
Real FadePercent(Real argument, int64_t hundred_start) {
  return static_cast<Real>(RoundToInteger(argument) - hundred_start);
}

void ExtendToMaximum(Wave& wave) {
  const int64_t period = wave.loop_end;
  if (period == 0) return;
  int32_t highest = SignedSample(wave.samples[0]);
  int32_t lowest = highest;
  for (int64_t i = 0; i < period; ++i) {
    const int32_t s = SignedSample(wave.samples[i]);
    highest = std::max(highest, s);
    lowest = std::min(lowest, s);
  }
  if (highest == lowest) return;  // a flat period has no range to stretch
  const Real range = static_cast<Real>(highest - lowest);
  for (int64_t i = 0; i < period; ++i) {
    const Real s = static_cast<Real>(SignedSample(wave.samples[i]) - lowest);
    wave.samples[i] =
        SampleWord(static_cast<int32_t>(RoundToInteger(s / range * 62000.0L - 31000.0L)));
  }
}

}  // namespace

Real VolumeGain(Real argument, int64_t position, int64_t period) {
  const Real i = static_cast<Real>(position);
  const Real l = static_cast<Real>(period);
  switch (ShapeOf(argument)) {
    case VolumeShape::kTremolo: {
      const Real depth = 1.0L - std::fabs(argument) / 100.0L;
      if (position < period / 2) return 1.0L - (2.0L * i / l) * depth;
      return 1.0L - (2.0L * (l - 1.0L - i) / l) * depth;
    }
    case VolumeShape::kFadeIn: {
      const Real start = std::fabs(100.0L - FadePercent(argument, 400)) / 100.0L;
      return 1.0L - ((l - 1.0L - i) / l) * (1.0L - start);
    }
    case VolumeShape::kFadeOut: {
      const Real end = std::fabs(FadePercent(argument, 500)) / 100.0L;
      return 1.0L - (i / l) * (1.0L - end);
    }
    case VolumeShape::kConstant:
      break;
  }
  return std::fabs(argument) / 100.0L;
}

void ApplyVolumeEffect(Wave& wave, uint16_t begin_mark, uint16_t end_mark, Real argument) {
  if (argument == kExtendToMaximum) {
    ExtendToMaximum(wave);
    return;
  }
  const int64_t period = wave.loop_end;
  if (period == 0 && ShapeOf(argument) != VolumeShape::kConstant) return;
  // Positions past the wave are not samples; with the undo copy in use they may even
  // be its entries.
  const int64_t last = std::min<int64_t>(end_mark, int64_t{wave.wave_length} - 1);
  for (int64_t i = begin_mark; i <= last; ++i) {
    const Real scaled =
        static_cast<Real>(SignedSample(wave.samples[i])) * VolumeGain(argument, i, period);
    const int64_t r = std::clamp<int64_t>(RoundToInteger(scaled), -32768, 32767);
    wave.samples[i] = SampleWord(static_cast<int32_t>(r));
  }
}

}  // namespace sonoflet
