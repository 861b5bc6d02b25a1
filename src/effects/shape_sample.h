#pragma once
// The per-sample shaping effects of the editor's function keys. The selector carries
// the effect in its hundreds (0..999, then 1000..1003 for the half and full wave
// effects), the strength in the rest and the variant in its sign.

#include <cstdint>

#include "base/numbers.h"
#include "state/wave.h"

namespace sonoflet {

// A selector decoded once, for shaping many samples with it.
class SampleShaper {
 public:
  explicit SampleShaper(Real selector);

  // The new unsigned sample (0..65,535) for an unsigned sample (0..65,535).
  int32_t operator()(int32_t unsigned_sample) const;

 private:
  enum class Effect {
    kSilence,
    kPowerCurve,
    kSineCurve,
    kArcsineCurve,
    kArctangentCurve,
    kLiftOrFold,
    kMirror,
    kClip,
    kRaise,
    kScale,
    kInvert,
    kRectify,       // negative half made positive
    kHalfWave,      // negative half silenced
    kRectifyDown,   // positive half made negative
    kHalfWaveDown,  // positive half silenced
    kNone,          // a selector outside every range leaves the sample as it is
  };

  int32_t Staged(int32_t unsigned_sample, int32_t sample) const;
  int32_t DeadZone(int32_t value) const;

  Effect effect_ = Effect::kNone;
  bool positive_ = false;          // the variant: selector above 0
  bool dead_zone_ = false;         // the F3..F7 effects end in the dead zone
  Real magnitude_ = 0.0L;          // E, the selector's absolute value
  int32_t strength_ = 0;           // m, E rounded, modulo 100
  int32_t whole_strength_ = 0;     // E cut, modulo 100
  Real threshold_ = 0.0L;          // T = m * 32767 / 100
  int32_t rounded_threshold_ = 0;  // Tr, T rounded
  Real exponent_ = 1.0L;           // of the power curve
  // The same curves in double precision: the power curve's exponent, and what the
  // sample is multiplied by before the sine, arcsine or arctangent.
  double fast_exponent_ = 1.0;
  double fast_factor_ = 0.0;
};

// ShapeSample for one sample: the new unsigned sample for an unsigned sample.
int32_t ShapeSample(int32_t unsigned_sample, Real selector);

// Every sample at positions first..last through ShapeSample with one selector.
void ShapeSamples(SampleBuffer& samples, int64_t first, int64_t last, Real selector);

}  // namespace sonoflet
