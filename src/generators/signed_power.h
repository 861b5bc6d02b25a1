#pragma once
// The power that bends the generators' curves, keeping the sign of its base.

#include "platform/numbers.h"

namespace sonoflet {

// sign(base) * |base|^exponent, computed as exp(exponent * ln |base|), with the
// exponent held at -7 from below; 0 for base 0 and +-1 for exponent 0.
Real SignedPower(Real base, Real exponent);

}  // namespace sonoflet
