#pragma once
// The models' arithmetic on typed numbers, written apart from the program's.

#include <cstdint>
#include <optional>
#include <string>

namespace sonoflet::model {

// Leading blanks, then exactly one decimal real (sign, digits, optional fraction and
// exponent) and nothing else; anything else is no number.
std::optional<long double> ReadModelReal(const std::string& text);

// Leading blanks, an optional sign, an optional $ for hexadecimal (either case), then
// digits only; anything else, a lone sign or $ included, is no number. The magnitude
// stops growing at 1,000,000,000, far outside every range the program checks.
std::optional<int64_t> ReadModelInteger(const std::string& text);

// |base| to the power `exponent`, carrying the sign of `base`: 0 stays 0, exponent 0
// gives +1 or -1, and exponents below -7 count as -7.
long double SignKeepingPower(long double base, long double exponent);

}  // namespace sonoflet::model
