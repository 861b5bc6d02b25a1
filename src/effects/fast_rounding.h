#pragma once
// Rounding of values that are defined in extended precision but can mostly be computed
// in double precision: whenever the double value lies clearly away from a half, both
// round to the same integer, and only near a half is the exact value needed.

#include <cmath>
#include <cstdint>

#include "base/numbers.h"

namespace sonoflet::fast_rounding {

// How near a half a double value may come and still decide the rounding. The callers
// keep their double error below 1e-9.
inline constexpr double kHalfMargin = 1e-7;

// Halves to even, as RoundHalfEven, for values well within 32 bits. The conversion
// rounds in the current mode, which the program never changes from round-to-nearest-
// even, and skips the saving of the floating-point state that makes nearbyint slow.
inline int64_t Rounded(Real value) {
  return std::llrint(value);
}

// Whether a double value lies too near a half to decide its rounding.
inline bool NearHalf(double value) {
  return std::fabs(std::fabs(value - std::trunc(value)) - 0.5) <= kHalfMargin;
}

// The integer nearest to value, halves to even, for |value| < 2^51: adding and taking
// away 1.5 * 2^52 rounds in the default mode, at the cost of two additions where llrint
// is a library call and with no branch, so that many values can go side by side. It
// needs a build without reassociation (-ffast-math), which would fold the additions away.
inline double NearestDouble(double value) {
  constexpr double kRoundingShift = 6755399441055744.0;
  return (value + kRoundingShift) - kRoundingShift;
}

// NearestDouble as an integer.
inline int64_t RoundedDouble(double value) {
  return static_cast<int64_t>(NearestDouble(value));
}

// The rounded value of a quantity: from its double approximation where that decides,
// otherwise from `exact()`, its value in extended precision.
template <typename Exact>
int64_t RoundedEither(double fast, Exact exact) {
  return NearHalf(fast) ? Rounded(exact()) : RoundedDouble(fast);
}

}  // namespace sonoflet::fast_rounding
