/*
 * Works on the magnitude through a logarithm, so a zero base returns early and a negative one is
 * negated twice.
 */
#include "generators/signed_power.h"

#include <cmath>

namespace sonoflet {

Real SignedPower(Real base, Real exponent) {
  if (exponent < -7.0L) exponent = -7.0L;
  if (base == 0.0L) return 0.0L;
  if (base > 0.0L) return exponent == 0.0L ? 1.0L : std::exp(exponent * std::log(base));
  return exponent == 0.0L ? -1.0L : -std::exp(exponent * std::log(-base));
}

}  // namespace sonoflet
