/*
 * Checks the two ways of sending the screen as a picture, sixel strings and kitty commands, along
 * with the steps before them: choosing a scale and enlarging the pixels. Exact strings pin down
 * the small cases. For a larger noisy image the sixel output is read back by a small decoder and
 * compared pixel by pixel, so that test does not depend on how the encoder orders or shortens its
 * data.
 */
#include "platform/terminal/terminal_image.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace sonoflet::terminal {
namespace {

TEST(TerminalImage, FitsTheScreenAtTheLargestWholeScaleWithARowToSpare) {
  struct Case {
    int columns, rows;
    CellSizePixels cell;
    std::optional<ImagePlacement> placement;
  };
  // The scale is the largest whole one that fits the columns and all rows but one, and the cells
  // covered are rounded up. With 200x60 cells of 10x20 there are 2000x1180 pixels: scale 2 needs
  // 1280x960 and fits, scale 3 needs 1440 in height and does not. At 6x13, 640 / 6 gives 107
  // columns and 480 / 13 gives 37 rows. A cell without width gives no placement.
  const Case cases[] = {
      {80, 25, {8, 16}, std::nullopt},                 // 384 pixels high above the last row
      {80, 31, {8, 16}, ImagePlacement{1, 80, 30}},    // exactly
      {120, 50, {6, 13}, ImagePlacement{1, 107, 37}},  // xterm's default font
      {200, 60, {10, 20}, ImagePlacement{2, 128, 48}},
      {400, 300, {10, 20}, ImagePlacement{6, 384, 144}},
      {120, 50, {0, 13}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceImage(640, 480, c.columns, c.rows, c.cell), c.placement)
        << c.columns << "x" << c.rows << " cells of " << c.cell.width << "x" << c.cell.height;
  }
}

TEST(TerminalImage, EnlargesEachPixelToABlock) {
  const IndexedImage image{2, 1, {3, 9}};
  const IndexedImage large = Enlarged(image, 2);
  EXPECT_EQ(large.width, 4);
  EXPECT_EQ(large.height, 2);
  EXPECT_EQ(large.pixels, (std::vector<uint8_t>{3, 3, 9, 9, 3, 3, 9, 9}));
}

// Reads a sixel string back into colour registers per pixel, as a terminal does.
IndexedImage DecodeSixel(const std::string& sixel, int width, int height) {
  // Pixels start at 255, outside the 16 registers, so one that the string never draws shows up in
  // the comparison.
  IndexedImage image{width, height,
                     std::vector<uint8_t>(static_cast<std::size_t>(width * height), 255)};
  std::size_t i = sixel.find('q') + 1;
  int x = 0;
  int band = 0;
  int colour = 0;
  const auto number = [&] {
    int value = 0;
    while (i < sixel.size() && sixel[i] >= '0' && sixel[i] <= '9')
      value = value * 10 + (sixel[i++] - '0');
    return value;
  };
  while (i < sixel.size() && sixel[i] != '\x1b') {
    const char c = sixel[i];
    if (c == '"') {  // raster attributes
      ++i;
      for (int n = 0; n < 4; ++n, ++i) number();
      // The loop also steps over the character after the fourth number, which belongs to the next
      // command, so go back by one.
      --i;
      continue;
    }
    if (c == '#') {
      ++i;
      colour = number();
      if (i < sixel.size() && sixel[i] == ';') {  // a register's definition
        for (int n = 0; n < 4; ++n) {
          ++i;
          number();
        }
      }
      continue;
    }
    if (c == '$') {
      x = 0;
      ++i;
      continue;
    }
    if (c == '-') {
      x = 0;
      ++band;
      ++i;
      continue;
    }
    int count = 1;
    if (c == '!') {
      ++i;
      count = number();
    }
    // A data character holds six pixels of one column, lowest bit on top: '~' minus '?' is 63, all
    // six, and '@' is 1, the top one alone.
    const int bits = sixel[i++] - '?';
    for (int n = 0; n < count; ++n, ++x) {
      for (int r = 0; r < 6; ++r) {
        const int y = 6 * band + r;
        // The last band may reach below the image: 29 rows take five bands, which cover 30.
        if ((bits & (1 << r)) != 0 && x < width && y < height) {
          image.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<uint8_t>(colour);
        }
      }
    }
  }
  return image;
}

TEST(TerminalImage, SixelCarriesEveryPixelInItsVgaColour) {
  // Two columns, seven rows: a second band of one row.
  const IndexedImage tiny{2, 7, {15, 1, 15, 1, 15, 1, 15, 1, 15, 1, 15, 1, 15, 0}};
  const std::string palette =
      "#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0#3;2;0;67;67#4;2;67;0;0#5;2;67;0;67#6;2;67;33;0"
      "#7;2;67;67;67#8;2;33;33;33#9;2;33;33;100#10;2;33;100;33#11;2;33;100;100"
      "#12;2;100;33;33#13;2;100;33;100#14;2;100;100;33#15;2;100;100;100";
  // Each band is written once per colour in it, lowest register first, with "$" going back to the
  // left edge. In the first band colour 1 skips a column ("?") and fills the next ("~"), then
  // colour 15 fills column 0; blanks at the end are dropped.
  EXPECT_EQ(SixelOf(tiny), "\x1bP9;1q\"1;1;2;7" + palette + "#1?~$#15~-#0?@$#15@\x1b\\");

  // Ten equal columns are shortened to "!10", while a run of two is written out, as "!2@" would be
  // longer than "@@".
  const IndexedImage row{12, 1, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2}};
  EXPECT_NE(SixelOf(row).find("#2!10?@@$#4!10@"), std::string::npos) << SixelOf(row);

  // The fixed seed gives the same noise on every run. About two thirds of the pixels are 7, so
  // that runs occur among the scattered colours.
  std::mt19937 random(865);
  IndexedImage noise{37, 29, {}};
  for (int i = 0; i < noise.width * noise.height; ++i) {
    noise.pixels.push_back(static_cast<uint8_t>(random() % 3 == 0 ? random() % 16 : 7));
  }
  EXPECT_EQ(DecodeSixel(SixelOf(noise), noise.width, noise.height).pixels, noise.pixels);
}

TEST(TerminalImage, KittyCommandsCarryThePngInChunks) {
  const std::array<uint8_t, 3> small = {1, 2, 3};
  EXPECT_EQ(KittyImageOf(small), "\x1b_Ga=T,f=100,q=2,C=1,m=0;AQID\x1b\\");

  // 4000 bytes are 1333 groups of three and one byte over: 5332 + 4 characters. The first chunk
  // takes 4096, leaving 1240 for the second, whose command carries only the "m=0" that ends the
  // transfer.
  const std::vector<uint8_t> large(4000, 0);  // 5336 base64 characters
  const std::string commands = KittyImageOf(large);
  const std::string first = "\x1b_Ga=T,f=100,q=2,C=1,m=1;" + std::string(4096, 'A') + "\x1b\\";
  // Must hold before the rest is looked at, since substr throws if the output is shorter than the
  // first chunk.
  ASSERT_EQ(commands.substr(0, first.size()), first);
  EXPECT_EQ(commands.substr(first.size()),
            "\x1b_Gm=0;" + std::string(1236, 'A') + "AA==" + "\x1b\\");
  EXPECT_EQ(KittyDeleteImages(), "\x1b_Ga=d,d=A,q=2\x1b\\");
}

TEST(TerminalImage, Base64) {
  // The lengths cover each remainder by three: one byte over gives "==", two give "=", none gives
  // no padding.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [text, encoded] : cases) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(Base64(bytes), encoded) << text;
  }
}

}  // namespace
}  // namespace sonoflet::terminal
