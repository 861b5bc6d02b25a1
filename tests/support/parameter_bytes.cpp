/*
 * Builds the bytes of a parameter file: the length, then the parameters in order, as 16-bit words
 * with the low byte first, so 0x1234 becomes 34 12.
 */
#include "support/parameter_bytes.h"

namespace sonoflet::testing {

std::vector<uint8_t> ParameterFileBytes(uint16_t length, const PatchParameters& parameters) {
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
