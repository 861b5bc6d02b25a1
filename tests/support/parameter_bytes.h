#pragma once
// The bytes of a parameter file, for tests that write or expect one.

#include <cstdint>
#include <vector>

#include "state/patch_settings.h"

namespace sonoflet::testing {

inline std::vector<uint8_t> ParameterFileBytes(
    uint16_t length, const PatchParameters& parameters = kDefaultPatchParameters) {
  std::vector<uint8_t> bytes;
  auto word = [&](uint16_t w) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  };
  word(length);
  for (uint16_t p : parameters) word(p);
  return bytes;
}

}  // namespace sonoflet::testing
