#include "effects/volume_effect.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "effects/fast_rounding.h"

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
// modulo 100. As with the shaping strength and the level fill, a level that rounds to
// the next hundred wraps round: the marker at the top (99.9) fades out to silence, and
// one within half a percent below the centre fades in from full level.
Real FadePercent(Real argument) {
  return static_cast<Real>(RoundToInteger(argument) % 100);
}

// The gain of one argument over a period, with everything that does not depend on the
// position worked out once. Gain<Real> is the gain as defined; Gain<double> follows the
// same steps in double precision, for a quick approximation.
class VolumeEnvelope {
 public:
  VolumeEnvelope(Real argument, int64_t period) : shape_(ShapeOf(argument)), period_(period) {
    switch (shape_) {
      case VolumeShape::kTremolo:
        depth_ = 1.0L - std::fabs(argument) / 100.0L;
        break;
      case VolumeShape::kFadeIn:
        depth_ = 1.0L - std::fabs(100.0L - FadePercent(argument)) / 100.0L;
        break;
      case VolumeShape::kFadeOut:
        depth_ = 1.0L - std::fabs(FadePercent(argument)) / 100.0L;
        break;
      case VolumeShape::kConstant:
        constant_ = std::fabs(argument) / 100.0L;
        break;
    }
    fast_depth_ = static_cast<double>(depth_);
    fast_constant_ = static_cast<double>(constant_);
  }

  template <typename Number>
  Number Gain(int64_t position) const {
    const Number i = static_cast<Number>(position);
    const Number l = static_cast<Number>(period_);
    Number depth;
    Number constant;
    if constexpr (std::is_same_v<Number, double>) {
      depth = fast_depth_;
      constant = fast_constant_;
    } else {
      depth = depth_;
      constant = constant_;
    }
    switch (shape_) {
      case VolumeShape::kTremolo:
        if (position < period_ / 2) return 1 - (2 * i / l) * depth;
        return 1 - (2 * (l - 1 - i) / l) * depth;
      case VolumeShape::kFadeIn:
        return 1 - ((l - 1 - i) / l) * depth;
      case VolumeShape::kFadeOut:
        return 1 - (i / l) * depth;
      case VolumeShape::kConstant:
        break;
    }
    return constant;
  }

 private:
  VolumeShape shape_;
  int64_t period_;
  Real depth_ = 0.0L;     // how far the envelope falls from full level
  Real constant_ = 0.0L;  // the gain of the constant volume
  double fast_depth_ = 0.0;
  double fast_constant_ = 0.0;
};

void ExtendToMaximum(Wave& wave) {
  const int64_t period = wave.loop_end_samples;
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
  const double fast_range = static_cast<double>(highest - lowest);
  for (int64_t i = 0; i < period; ++i) {
    const int32_t above_lowest = SignedSample(wave.samples[i]) - lowest;
    // Results within +-31,000: the double value is within 1e-10 of the exact one.
    const int64_t r = fast_rounding::RoundedEither(
        above_lowest / fast_range * 62000.0 - 31000.0,
        [&] { return static_cast<Real>(above_lowest) / range * 62000.0L - 31000.0L; });
    wave.samples[i] = SampleWord(static_cast<int32_t>(r));
  }
}

// s * gain rounded and clipped to 16 bits. Within 40,000 the double product is within
// 1e-10 of the exact one (its error is below 4.5e-16 (2 |s| + |s gain|)); beyond, the
// sign alone decides the clipped result.
int32_t Scaled(int32_t s, const VolumeEnvelope& envelope, int64_t position) {
  constexpr double kSureClip = 40000.0;
  const double fast = s * envelope.Gain<double>(position);
  if (fast >= kSureClip) return 32767;
  if (fast <= -kSureClip) return -32768;
  const int64_t r = fast_rounding::RoundedEither(
      fast, [&] { return static_cast<Real>(s) * envelope.Gain<Real>(position); });
  return static_cast<int32_t>(std::clamp<int64_t>(r, -32768, 32767));
}

}  // namespace

Real VolumeGain(Real argument, int64_t position, int64_t period) {
  return VolumeEnvelope(argument, period).Gain<Real>(position);
}

void ApplyVolumeEffect(Wave& wave, uint16_t begin_mark, uint16_t end_mark, Real argument) {
  if (argument == kExtendToMaximum) {
    ExtendToMaximum(wave);
    return;
  }
  const int64_t period = wave.loop_end_samples;
  if (period == 0 && ShapeOf(argument) != VolumeShape::kConstant) return;
  // Positions past the wave are not samples; with the undo copy in use they may even
  // be its entries.
  const VolumeEnvelope envelope(argument, period);
  const int64_t last = std::min<int64_t>(end_mark, int64_t{wave.wave_samples} - 1);
  for (int64_t i = begin_mark; i <= last; ++i) {
    wave.samples[i] = SampleWord(Scaled(SignedSample(wave.samples[i]), envelope, i));
  }
}

}  // namespace sonoflet
