/*
 * Writes and reads 16-bit and 32-bit numbers by shifting, so the result does not depend on the
 * machine's byte order. The offset is not checked: the caller sees to it that all 2 or 4 bytes lie
 * within the span.
 */
#pragma once
// Little-endian helpers for the file edge: every multi-byte number in the program's
// files is low byte first.

#include <cstddef>
#include <cstdint>
#include <span>

namespace sonoflet {

inline void PutLe16(std::span<uint8_t> bytes, std::size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFFu);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// 0x12345678 is stored as 78 56 34 12.
inline void PutLe32(std::span<uint8_t> bytes, std::size_t offset, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFFu);
  }
}

inline uint16_t GetLe16(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t GetLe32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace sonoflet
