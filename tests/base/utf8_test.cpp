#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace sonoflet {
namespace {

using Status = Utf8Character::Status;

std::string Hex(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(c));
    text += hex;
  }
  return text;
}

struct Case {
  std::string_view bytes;
  Status status;
  char32_t character = 0;  // for kValid
  std::size_t length = 0;
};

constexpr Case kCases[] = {
    // The shortest and longest character of each length; what follows is left alone.
    {"A", Status::kValid, U'A', 1},
    {"\x7f", Status::kValid, 0x7F, 1},
    {{"\0", 1}, Status::kValid, 0, 1},
    {"\xc2\x80", Status::kValid, 0x80, 2},
    {"\xc3\xb8x", Status::kValid, U'ø', 2},
    {"\xdf\xbf", Status::kValid, 0x7FF, 2},
    {"\xe0\xa0\x80", Status::kValid, 0x800, 3},
    {"\xe2\x82\xac", Status::kValid, U'€', 3},
    {"\xed\x9f\xbf", Status::kValid, 0xD7FF, 3},  // just below the surrogates
    {"\xee\x80\x80", Status::kValid, 0xE000, 3},  // just above them
    {"\xef\xbf\xbf", Status::kValid, 0xFFFF, 3},
    {"\xf0\x90\x80\x80", Status::kValid, 0x10000, 4},
    {"\xf4\x8f\xbf\xbf", Status::kValid, 0x10FFFF, 4},
    // Overlong forms.
    {"\xc0\x80", Status::kInvalid},
    {"\xc1\xbf", Status::kInvalid},
    {"\xe0\x80\x80", Status::kInvalid},
    {"\xe0\x9f\xbf", Status::kInvalid},
    {"\xf0\x80\x80\x80", Status::kInvalid},
    {"\xf0\x8f\xbf\xbf", Status::kInvalid},
    // Surrogates.
    {"\xed\xa0\x80", Status::kInvalid},
    {"\xed\xbf\xbf", Status::kInvalid},
    // Above U+10FFFF, and leads that can only begin such values.
    {"\xf4\x90\x80\x80", Status::kInvalid},
    {"\xf5\x80\x80\x80", Status::kInvalid},
    {"\xf8\x88\x80\x80\x80", Status::kInvalid},
    {"\xfe", Status::kInvalid},
    {"\xff", Status::kInvalid},
    // Stray continuation bytes, and a lead whose continuation is missing.
    {"\x80", Status::kInvalid},
    {"\xbf\x41", Status::kInvalid},
    {"\xc3\x41", Status::kInvalid},
    {"\xe2\x82\x41", Status::kInvalid},
    {"\xf0\x9f\x98\xc3", Status::kInvalid},
    // Cut short: more bytes could still make a character.
    {"", Status::kIncomplete},
    {"\xc3", Status::kIncomplete},
    {"\xe2\x82", Status::kIncomplete},
    {"\xf0\x9f\x98", Status::kIncomplete},
    {"\xf4\x8f", Status::kIncomplete},
    // Cut short where the bytes so far already rule a character out: not waited for.
    {"\xe0\x9f", Status::kInvalid},
    {"\xed\xa0", Status::kInvalid},
    {"\xf0\x8f", Status::kInvalid},
    {"\xf4\x90", Status::kInvalid},
};

TEST(DecodeUtf8, ValidOverlongSurrogateTooLargeTruncatedAndStrayBytes) {
  for (const Case& c : kCases) {
    const Utf8Character decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.status, c.status) << "bytes: " << Hex(c.bytes);
    if (c.status == Status::kValid) {
      EXPECT_EQ(decoded.character, c.character) << "bytes: " << Hex(c.bytes);
      EXPECT_EQ(decoded.length, c.length) << "bytes: " << Hex(c.bytes);
    } else {
      // An invalid byte is dropped alone; an unfinished character takes nothing yet.
      EXPECT_EQ(decoded.length, c.status == Status::kInvalid ? 1u : 0u)
          << "bytes: " << Hex(c.bytes);
    }
  }
}

// Every scalar value comes back from the program's own encoding of it, with the length
// of that encoding.
TEST(DecodeUtf8, DecodesEveryScalarValue) {
  for (char32_t value = 0; value <= 0x10FFFF; ++value) {
    if (value >= 0xD800 && value <= 0xDFFF) continue;
    std::string bytes;
    AppendUtf8(bytes, value);
    const Utf8Character decoded = DecodeUtf8(bytes);
    ASSERT_EQ(decoded.status, Status::kValid) << "U+" << std::hex << static_cast<uint32_t>(value);
    ASSERT_EQ(decoded.character, value) << "U+" << std::hex << static_cast<uint32_t>(value);
    ASSERT_EQ(decoded.length, bytes.size()) << "U+" << std::hex << static_cast<uint32_t>(value);
  }
}

}  // namespace
}  // namespace sonoflet
