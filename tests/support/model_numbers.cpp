/*
 * Reads typed numbers and computes sign-keeping powers for the test model. Both readers skip
 * leading blanks, then must consume the whole text, trailing blanks included, or return nullopt.
 */
#include "support/model_numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sonoflet::model {

std::optional<long double> ReadModelReal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass but "." does not.
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // The scan has already settled the syntax, so forms strtold would also take, such as "inf", do
  // not get here.
  return std::strtold(text.c_str() + start, nullptr);
}

std::optional<int64_t> ReadModelInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') base = 16, ++i;
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Clamping after each digit keeps the next multiplication from overflowing, however long the
    // text: 5000000000 gives 1000000000.
    if (value > 1'000'000'000) value = 1'000'000'000;
  }
  return negative ? -value : value;
}

// The result takes the base's sign, so -2 to the power 2 is -4. Zero returns before the logarithm,
// whatever the exponent.
long double SignKeepingPower(long double base, long double exponent) {
  if (exponent < -7) exponent = -7;
  if (base == 0) return 0;
  if (exponent == 0) return base > 0 ? 1 : -1;
  return base > 0 ? std::exp(exponent * std::log(base)) : -std::exp(exponent * std::log(-base));
}

}  // namespace sonoflet::model
