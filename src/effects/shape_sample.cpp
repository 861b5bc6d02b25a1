#include "effects/shape_sample.h"

#include <cmath>

#include "effects/signed_power.h"

namespace sonoflet {

namespace {

int32_t Rounded(Real value) {
  return static_cast<int32_t>(RoundToInteger(value));
}

int32_t SignOf(int32_t value) {
  return value < 0 ? -1 : 1;
}

}  // namespace

SampleShaper::SampleShaper(Real selector) {
  positive_ = selector > 0.0L;
  magnitude_ = std::fabs(selector);
  const Real e = magnitude_;
  if (!(e >= 0.0L && e <= 1003.0L)) return;  // NaN and far selectors: no effect
  strength_ = static_cast<int32_t>(RoundToInteger(e) % 100);
  whole_strength_ = static_cast<int32_t>(TruncateToInteger(e) % 100);
  threshold_ = static_cast<Real>(strength_) * 32767.0L / 100.0L;
  rounded_threshold_ = Rounded(threshold_);
  dead_zone_ = e > 200.0L && e < 700.0L;

  if (e == 0.0L) {
    effect_ = Effect::kSilence;
  } else if (e < 100.0L) {
    effect_ = Effect::kPowerCurve;
  } else if (e < 200.0L) {
    effect_ = Effect::kCurve;
  } else if (e < 300.0L) {
    effect_ = Effect::kLiftOrFold;
  } else if (e < 400.0L) {
    effect_ = Effect::kMirror;
  } else if (e < 500.0L) {
    effect_ = Effect::kClip;
  } else if (e < 600.0L) {
    effect_ = Effect::kRaise;
  } else if (e < 700.0L) {
    effect_ = Effect::kScale;
  } else if (e < 800.0L) {
    effect_ = Effect::kClip;
  } else if (e < 900.0L) {
    effect_ = Effect::kRaise;
  } else if (e < 1000.0L) {
    effect_ = Effect::kInvert;
  } else if (e == 1000.0L) {
    effect_ = Effect::kRectify;
  } else if (e == 1001.0L) {
    effect_ = Effect::kHalfWave;
  } else if (e == 1002.0L) {
    effect_ = Effect::kRectifyDown;
  } else if (e == 1003.0L) {
    effect_ = Effect::kHalfWaveDown;
  }
}

int32_t SampleShaper::DeadZone(int32_t value) const {
  if (value == 0 || std::abs(value) <= threshold_) return value;
  return value > 0 ? value - rounded_threshold_ : value + rounded_threshold_;
}

// The value after the effect's own stage and the dead zone, before the final step;
// always within -32,768..32,768.
int32_t SampleShaper::Staged(int32_t x, int32_t s) const {
  const Real t = threshold_;
  const int32_t tr = rounded_threshold_;
  const int32_t m = strength_;
  int32_t r = s;
  switch (effect_) {
    case Effect::kSilence:
      return 0;
    case Effect::kPowerCurve: {
      const Real exponent = magnitude_ / 20.0L + 1.0L;
      const Real u =
          SignedPower(static_cast<Real>(s) / 33000.0L, positive_ ? exponent : 1.0L / exponent);
      return Rounded(u * 32000.0L);
    }
    case Effect::kCurve: {
      const Real q = static_cast<Real>(s) / 1000.0L;
      Real scaled;
      if (positive_) {
        scaled = std::sin(q * static_cast<Real>(m) / 330.0L) * 30000.0L;
      } else if (whole_strength_ < 20) {
        scaled = std::asin(q * static_cast<Real>(20 - whole_strength_) / 660.0L) * 20000.0L;
      } else {
        scaled = std::atan(q * static_cast<Real>(m - 20) / 330.0L) * 20000.0L;
      }
      r = Rounded(scaled);
      return r >= 32768 ? 32767 : r;
    }
    case Effect::kLiftOrFold:
      if (positive_) {
        r = x > 32767 ? x - 32768 : x;
      } else {
        r = 2 * std::abs(s) - 32768;
        if (r == 32768) r = 32767;
      }
      break;
    case Effect::kMirror:
      if (positive_ && x > 32767) r = 65535 - x;
      break;
    case Effect::kClip:
      if (r != 0) {
        if (positive_) {
          if (std::abs(r) > t) r = SignOf(r) * tr;
        } else if (r < -t) {
          r = -tr;
        }
      }
      break;
    case Effect::kRaise:
      if (r != 0) {
        if (positive_ ? std::abs(r) < t : r > -t) r = SignOf(r) * tr;
      }
      break;
    case Effect::kScale:
      if (r > t || r < -t) r = Rounded(static_cast<Real>(m * r) / 100.0L);
      break;
    case Effect::kInvert:
      if (positive_ ? std::abs(r) > t : std::abs(r) < t) r = -r;
      break;
    case Effect::kRectify:
      if (r < 0) r = -r;
      break;
    case Effect::kHalfWave:
      if (r < 0) r = 0;
      break;
    case Effect::kRectifyDown:
      if (r > 0) r = -r;
      break;
    case Effect::kHalfWaveDown:
      if (r > 0) r = 0;
      break;
    case Effect::kNone:
      break;
  }
  return dead_zone_ ? DeadZone(r) : r;
}

int32_t SampleShaper::operator()(int32_t unsigned_sample) const {
  const int32_t x = unsigned_sample;
  const int32_t s = x > 32767 ? x - 65536 : x;
  int32_t r = Staged(x, s);
  if (r == 32768) r = 32767;
  return r < 0 ? r + 65536 : r;
}

int32_t ShapeSample(int32_t unsigned_sample, Real selector) {
  return SampleShaper(selector)(unsigned_sample);
}

}  // namespace sonoflet
