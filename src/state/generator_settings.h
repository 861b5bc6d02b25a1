#pragma once
// The settings of the three generators, written by their dialogues.

#include <array>
#include <cstdint>
#include <string>

#include "base/numbers.h"

namespace sonoflet {

// The marks typed with a power: any of "<", ">", "=", "+", "-".
struct PowerMarks {
  bool less = false;     // "<"
  bool greater = false;  // ">"
  bool equal = false;    // "="
  bool plus = false;     // "+"
  bool minus = false;    // "-"
};

// Where a period starts among its four ramps, marked before its asymmetry: "<" one ramp
// earlier, ">" one later, "=" two later. The number is the first of the seven ramp
// slots that the period runs (four in a row).
enum class ShapeOffset : int {
  kOneRampEarlier = 0,  // "<"
  kNone = 1,
  kOneRampLater = 2,   // ">"
  kTwoRampsLater = 3,  // "="
};

struct BasicShapeSettings {
  Real asymmetry1 = 50.0L;                   // Asymmetry1, period A
  Real asymmetry2 = 50.0L;                   // Asymmetry2, period B
  ShapeOffset offset1 = ShapeOffset::kNone;  // Offset1
  ShapeOffset offset2 = ShapeOffset::kNone;  // Offset2
  Real power1 = 1.0L;                        // Power1, positive half-wave
  Real power2 = 1.0L;                        // Power2, negative half-wave
  PowerMarks marks1;                         // Marks1
  PowerMarks marks2;                         // Marks2
};

struct OvertoneEntry {
  Real number = 0.0L;  // the overtone number plus its form code
  Real weight = 0.0L;  // 0 ends the list
  Real power1 = 0.0L;
  Real power2 = 0.0L;
  Real phase_offset = 0.0L;  // phaseOffset, radians
};

inline constexpr int kOvertoneTableSize = 25;

struct OvertoneSettings {
  std::array<OvertoneEntry, kOvertoneTableSize> table{};  // OvertoneTable entries 1..25
  int dialogue_row = 2;

  OvertoneEntry& Entry(int number) { return table.at(static_cast<std::size_t>(number - 1)); }
  const OvertoneEntry& Entry(int number) const {
    return table.at(static_cast<std::size_t>(number - 1));
  }
};

struct NoiseSettings {
  uint32_t noise_seed = 0;  // NoiseSeed
};

}  // namespace sonoflet
