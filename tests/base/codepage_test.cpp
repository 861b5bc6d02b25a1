/*
 * Checks the conversions between CP865, Unicode and UTF-8, including how a text file's encoding is
 * told from its bytes.
 */
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace sonoflet {
namespace {

TEST(Codepage, EveryCodeOfTheUpperHalfHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 128; code < 256; ++code) {
    const char32_t c = Cp865ToUnicode(static_cast<uint8_t>(code));
    // The insert fails on a character already seen, so no two codes may share one; otherwise the
    // way back would be ambiguous.
    EXPECT_TRUE(seen.insert(c).second) << "code " << code;
    EXPECT_EQ(UnicodeToCp865(c), code) << "code " << code;
  }
  for (int code = 32; code < 127; ++code) {
    EXPECT_EQ(Cp865ToUnicode(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
  }
}

TEST(Codepage, DanishLettersAndTheDifferencesFromCp437) {
  EXPECT_EQ(Utf8ToCp865("æøåÆØÅ"), "\x91\x9B\x86\x92\x9D\x8F");
  EXPECT_EQ(Cp865ToUtf8("\x9B\x9D\xAF"), "øØ¤");
  EXPECT_EQ(Utf8ToCp865("a€b"), "ab");  // no CP865 code: left out
  EXPECT_EQ(Cp865ToUtf8(Utf8ToCp865("Læs hjælpefil.")), "Læs hjælpefil.");
}

TEST(Codepage, TextFilesAreUtf8WhenValidAndCp865Otherwise) {
  EXPECT_EQ(TextFileToCp865("sk\xC3\xA6rm"), "sk\x91rm");
  // A lone 0x91 is a stray continuation byte in UTF-8, so the text counts as CP865 and passes
  // unchanged.
  EXPECT_EQ(TextFileToCp865("sk\x91rm"), "sk\x91rm");
  EXPECT_EQ(TextFileToCp865("\x0c page"), "\x0c page");
  // A lead byte without its continuation.
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // an overlong form
}

}  // namespace
}  // namespace sonoflet
