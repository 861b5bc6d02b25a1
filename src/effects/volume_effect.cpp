#include "effects/volume_effect.h"

#include <algorithm>
#include <cmath>

namespace sonoflet {

namespace {

// Halves to even, as RoundHalfEven, for the bounded results here (at most a few
// 10^9): llrint rounds in the current mode, which the program never changes from
// round-to-nearest-even, without the state saving that makes nearbyint slow.
int64_t Rounded(Real value) {
  return std::llrint(value);
}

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

// The gain of one argument over a period, with everything that does not depend on the
// position worked out once.
class VolumeEnvelope {
 public:
  VolumeEnvelope(Real argument, int64_t period)
      : shape_(ShapeOf(argument)), period_(period), length_(static_cast<Real>(period)) {
    switch (shape_) {
      case VolumeShape::kTremolo:
        depth_ = 1.0L - std::fabs(argument) / 100.0L;
        break;
      case VolumeShape::kFadeIn:
        depth_ = 1.0L - std::fabs(100.0L - FadePercent(argument, 400)) / 100.0L;
        break;
      case VolumeShape::kFadeOut:
        depth_ = 1.0L - std::fabs(FadePercent(argument, 500)) / 100.0L;
        break;
      case VolumeShape::kConstant:
        constant_ = std::fabs(argument) / 100.0L;
        break;
    }
  }

  Real Gain(int64_t position) const {
    const Real i = static_cast<Real>(position);
    const Real l = length_;
    switch (shape_) {
      case VolumeShape::kTremolo:
        if (position < period_ / 2) return 1.0L - (2.0L * i / l) * depth_;
        return 1.0L - (2.0L * (l - 1.0L - i) / l) * depth_;
      case VolumeShape::kFadeIn:
        return 1.0L - ((l - 1.0L - i) / l) * depth_;
      case VolumeShape::kFadeOut:
        return 1.0L - (i / l) * depth_;
      case VolumeShape::kConstant:
        break;
    }
    return constant_;
  }

 private:
  VolumeShape shape_;
  int64_t period_;
  Real length_;
  Real depth_ = 0.0L;     // how far the envelope falls from full level
  Real constant_ = 0.0L;  // the gain of the constant volume
};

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
    wave.samples[i] = SampleWord(static_cast<int32_t>(Rounded(s / range * 62000.0L - 31000.0L)));
  }
}

}  // namespace

Real VolumeGain(Real argument, int64_t position, int64_t period) {
  return VolumeEnvelope(argument, period).Gain(position);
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
  const VolumeEnvelope envelope(argument, period);
  const int64_t last = std::min<int64_t>(end_mark, int64_t{wave.wave_length} - 1);
  for (int64_t i = begin_mark; i <= last; ++i) {
    const Real scaled = static_cast<Real>(SignedSample(wave.samples[i])) * envelope.Gain(i);
    const int64_t r = std::clamp<int64_t>(Rounded(scaled), -32768, 32767);
    wave.samples[i] = SampleWord(static_cast<int32_t>(r));
  }
}

}  // namespace sonoflet
