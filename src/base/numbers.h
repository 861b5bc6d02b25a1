#pragma once
// Text to number, as every typed number, the command line and the colour file read
// them: leading blanks are skipped, then the whole rest must be the number. Any other
// text (trailing characters and the empty text included) is not a number and gives 0.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sonoflet {

using Real = long double;  // reals are computed in extended precision

// An optional sign, then decimal digits or '$' and hexadecimal digits. Values beyond
// the 64-bit range saturate, so that the destination's range check refuses them.
std::optional<int64_t> ParseInteger(std::string_view text);
// An optional sign, digits with an optional decimal point, an optional exponent
// introduced by 'E' or 'e' with an optional sign.
std::optional<Real> ParseReal(std::string_view text);

// The parsers with the program's rule that what is not a number is 0.
inline int64_t ReadInteger(std::string_view text) {
  return ParseInteger(text).value_or(0);
}
inline Real ReadReal(std::string_view text) {
  return ParseReal(text).value_or(0.0L);
}

// To the nearest integer, halves to the even neighbour ("rounded").
Real RoundHalfEven(Real value);
// Rounded and converted; raises the range-check error when the result is not an int64.
int64_t RoundToInteger(Real value);
// Toward zero ("cut"); raises the range-check error when the result is not an int64.
int64_t TruncateToInteger(Real value);

}  // namespace sonoflet
