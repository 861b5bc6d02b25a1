#pragma once
// Checked narrowing: every assignment to a narrower integer range is tested, and a
// value outside it raises the range-check run-time error.

#include <concepts>
#include <limits>
#include <string>
#include <utility>

#include "base/errors.h"

namespace sonoflet {

template <std::integral To, std::integral From>
To CheckedNarrow(From value, const char* what = "value") {
  if (!std::in_range<To>(value)) {
    RaiseRangeError(std::string(what) + " " + std::to_string(value) + " out of range");
  }
  return static_cast<To>(value);
}

// Range check of an integer against an inclusive range of its destination.
inline long long CheckedRange(long long value, long long low, long long high,
                              const char* what = "value") {
  if (value < low || value > high) {
    RaiseRangeError(std::string(what) + " " + std::to_string(value) + " not in " +
                    std::to_string(low) + ".." + std::to_string(high));
  }
  return value;
}

}  // namespace sonoflet
