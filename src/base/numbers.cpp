/*
 * Parses text into integers and extended-precision reals, and turns reals into 64-bit integers.
 * Both parsers skip leading blanks and tabs and give nothing unless the whole rest is a number.
 * The two conversions differ only in how they drop the fraction; both end in ToInteger, which
 * throws where a value has no integer to become.
 */
#include "base/numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/errors.h"

namespace sonoflet {
namespace {

std::string_view SkipBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int64_t> ParseInteger(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The sign comes before the '$': "-$10" is -16, while "$-10" is refused because '-' is no
  // hexadecimal digit.
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // A sign or a '$' alone is not a number.
  if (text.empty()) return std::nullopt;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (char c : text) {
    const int digit = base == 16 ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    if (magnitude <= kLimit) {
      magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
  }
  if (magnitude > kLimit) magnitude = kLimit;
  const auto value = static_cast<int64_t>(magnitude);
  // The magnitude is at most 2^63 - 1 here, so negating it cannot overflow.
  return negative ? -value : value;
}

std::optional<Real> ParseReal(std::string_view text) {
  text = SkipBlanks(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass and "." does not.
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // strtold needs a terminated string, which a string_view does not promise.
  const std::string checked(text);
  const Real value = std::strtold(checked.c_str(), nullptr);
  // An exponent too large for the type, as in "1e99999", gives infinity and is refused.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

Real RoundHalfEven(Real value) {
  // nearbyint rounds in the current mode, which the program never changes from
  // round-to-nearest-even.
  return std::nearbyintl(value);
}

namespace {
int64_t ToInteger(Real value, const char* what) {
  // Must come before the range test: a NaN fails both comparisons there and would reach the cast.
  if (!std::isfinite(value)) {
    throw RunTimeError(ErrorNumber::kInvalidFloat, "invalid floating-point operation");
  }
  if (value < -9.2233720368547758e18L || value >= 9.2233720368547758e18L) {
    RaiseRangeError(what);
  }
  return static_cast<int64_t>(value);
}
}  // namespace

int64_t RoundToInteger(Real value) {
  return ToInteger(RoundHalfEven(value), "rounded value");
}

int64_t TruncateToInteger(Real value) {
  return ToInteger(std::truncl(value), "truncated value");
}

}  // namespace sonoflet
