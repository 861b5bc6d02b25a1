#pragma once
// The power that bends the curves of the basic shapes, the overtones and the shaping
// effects.

#include "base/numbers.h"

namespace sonoflet {

// sign(base) * |base|^exponent, computed as exp(exponent * ln|base|), with the sign of 0
// taken as 0. Exponents below -7 count as -7, which bounds the result near base 0.
Real SignedPower(Real base, Real exponent);

}  // namespace sonoflet
