/*
 * Checks that the loaded console fonts have visible glyphs at code page positions, and that the
 * PSF parser accepts or refuses bytes built in memory. Glyphs are judged by their number of lit
 * pixels, not their shape, so the tests do not depend on how a font draws a letter.
 */
#include "platform/frontend/console_fonts.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace sonoflet {
namespace {

int LitPixels(const BitmapFont& font, uint8_t code) {
  int lit = 0;
  for (uint8_t row : font.Glyph(code)) lit += __builtin_popcount(row);
  return lit;
}

TEST(ConsoleFonts, LoadWithGlyphsForTheCodePage) {
  auto loaded = LoadConsoleFonts();
  // The streamed message is evaluated only when the assertion fails, and then the variant does
  // hold a FontError; otherwise std::get would throw.
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(loaded)) << std::get<FontError>(loaded).message;
  const auto& fonts = std::get<ConsoleFonts>(loaded);
  EXPECT_EQ(fonts.font8x8.height(), 8);
  EXPECT_EQ(fonts.font8x16.height(), 16);
  for (uint8_t code : {uint8_t{'A'}, uint8_t{'>'}, uint8_t{0x91}, uint8_t{0x9B}, uint8_t{0x86},
                       uint8_t{0xC9}, uint8_t{0xDB}}) {
    EXPECT_GT(LitPixels(fonts.font8x16, code), 0) << "code " << int{code};
    EXPECT_GT(LitPixels(fonts.font8x8, code), 0) << "code " << int{code};
  }
  EXPECT_EQ(LitPixels(fonts.font8x16, ' '), 0);
  // 0x9B is ø in code page 865. A plain o put in its place would light equally many pixels and
  // fail here.
  EXPECT_NE(LitPixels(fonts.font8x16, 0x9B), LitPixels(fonts.font8x16, 'o'));
}

TEST(PsfFont, RefusesWhatIsNotAFont) {
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_TRUE(std::holds_alternative<FontError>(ParsePsfFont(junk)));
  const std::vector<uint8_t> truncated = {0x36, 0x04, 0x02, 0x10, 0, 0};
  EXPECT_TRUE(std::holds_alternative<FontError>(ParsePsfFont(truncated)));
  EXPECT_TRUE(std::holds_alternative<FontError>(LoadPsfFont("/nonexistent/font.psf.gz")));
}

// A PSF2 font of two 8x8 glyphs, blank and solid, and the given Unicode table.
std::vector<uint8_t> TwoGlyphFont(const std::vector<uint8_t>& table) {
  std::vector<uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};  // magic
  // With the magic, these seven little-endian fields fill the 32 bytes that the second one states
  // as header size.
  for (uint32_t field : {0u, 32u, 1u, 2u, 8u, 8u, 8u}) {  // version .. width
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(field >> shift));
  }
  bytes.insert(bytes.end(), 8, 0x00);
  bytes.insert(bytes.end(), 8, 0xFF);
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

// The Unicode table is UTF-8 with 0xFF ending each glyph's entry. A broken character
// drops alone and takes no glyph's end with it.
TEST(PsfFont, ReadsTheUnicodeTableOfEachGlyph) {
  const auto parsed = ParsePsfFont(TwoGlyphFont({' ', 0xFF, 'A', 0xC3, 0xBF, 0xFF}));
  ASSERT_TRUE(std::holds_alternative<BitmapFont>(parsed));
  const auto& font = std::get<BitmapFont>(parsed);
  // 64 is every pixel of the solid 8x8 glyph, so the count tells which glyph the code got.
  EXPECT_EQ(LitPixels(font, 'A'), 64);
  EXPECT_EQ(LitPixels(font, 0x98), 64);  // ÿ
  EXPECT_EQ(LitPixels(font, ' '), 0);

  // 0xC3 opens a two-byte character, yet the 0xFF after it must still end the blank glyph's entry.
  // If it were swallowed, 'A' would belong to the blank glyph and count 0.
  const auto broken = ParsePsfFont(TwoGlyphFont({' ', 0xC3, 0xFF, 'A', 0xFF}));
  ASSERT_TRUE(std::holds_alternative<BitmapFont>(broken));
  EXPECT_EQ(LitPixels(std::get<BitmapFont>(broken), 'A'), 64);
}

}  // namespace
}  // namespace sonoflet
