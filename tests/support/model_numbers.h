#pragma once
// The models' reading of a typed real, written apart from the program's: leading blanks,
// then exactly one decimal real (sign, digits, optional fraction and exponent) and
// nothing else; anything else is no number.

#include <optional>
#include <string>

namespace sonoflet::model {

std::optional<long double> ReadModelReal(const std::string& text);

}  // namespace sonoflet::model
