#include "base/utf8.h"

#include <cstdint>

namespace sonoflet {

Utf8Character DecodeUtf8(std::string_view bytes) {
  using Status = Utf8Character::Status;
  constexpr Utf8Character kInvalid{Status::kInvalid, 0, 1};
  if (bytes.empty()) return {};
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {Status::kValid, lead, 1};
  // The lead byte fixes the length and the range of the second byte; narrowing that
  // range is what keeps out the overlong forms (E0, F0), the surrogates (ED) and the
  // values above U+10FFFF (F4). C0, C1 and F5..FF never begin a shortest form.
  std::size_t length = 0;
  char32_t character = 0;
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0Fu;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07u;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return kInvalid;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {};
    const auto next = static_cast<uint8_t>(bytes[i]);
    const uint8_t low = i == 1 ? second_low : uint8_t{0x80};
    const uint8_t high = i == 1 ? second_high : uint8_t{0xBF};
    if (next < low || next > high) return kInvalid;
    character = (character << 6) | (next & 0x3Fu);
  }
  return {Status::kValid, character, length};
}

}  // namespace sonoflet
