/*
 * Raises a magnitude to a power, keeping the sign.
 */
#include "effects/signed_power.h"

#include <cmath>

namespace sonoflet {

Real SignedPower(Real base, Real exponent) {
  constexpr Real kLowestExponent = -7.0L;
  if (exponent < kLowestExponent) exponent = kLowestExponent;
  // Without this, ln 0 would make negative exponents give infinite results.
  if (base == 0.0L) return 0.0L;
  const Real sign = base > 0.0L ? 1.0L : -1.0L;
  if (exponent == 0.0L) return sign;
  // Base -0.5 with exponent 2 gives -0.25.
  return sign * std::exp(exponent * std::log(std::fabs(base)));
}

}  // namespace sonoflet
