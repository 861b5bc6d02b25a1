#include "platform/frontend/console_fonts.h"

#include <gtest/gtest.h>

#include <numeric>

namespace sonoflet {
namespace {

int LitPixels(const BitmapFont& font, uint8_t code) {
  int lit = 0;
  for (uint8_t row : font.Glyph(code)) lit += __builtin_popcount(row);
  return lit;
}

TEST(ConsoleFonts, LoadWithGlyphsForTheCodePage) {
  auto loaded = LoadConsoleFonts();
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
  EXPECT_NE(LitPixels(fonts.font8x16, 0x9B), LitPixels(fonts.font8x16, 'o'));
}

TEST(PsfFont, RefusesWhatIsNotAFont) {
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_TRUE(std::holds_alternative<FontError>(ParsePsfFont(junk)));
  const std::vector<uint8_t> truncated = {0x36, 0x04, 0x02, 0x10, 0, 0};
  EXPECT_TRUE(std::holds_alternative<FontError>(ParsePsfFont(truncated)));
  EXPECT_TRUE(std::holds_alternative<FontError>(LoadPsfFont("/nonexistent/font.psf.gz")));
}

}  // namespace
}  // namespace sonoflet
