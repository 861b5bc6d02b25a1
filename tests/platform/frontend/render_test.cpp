#include "platform/frontend/render.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

// The colour index of each of the 16 scan lines of a cell at its leftmost pixel.
std::vector<int> ScanLines(const IndexedImage& image, int column, int row) {
  std::vector<int> lines;
  for (int y = 0; y < 16; ++y) {
    const int pixel = ((row - 1) * 16 + y) * image.width + (column - 1) * 8;
    lines.push_back(image.pixels[static_cast<std::size_t>(pixel)]);
  }
  return lines;
}

// The cursor is two scan lines at the bottom of its cell, in the cell's own text colour
// (not the colour set now), drawn only while the screen shows it and in its visible phase.
TEST(RenderTextScreen, DrawsTheCursorInItsCellsTextColour) {
  TextScreen screen;
  screen.SetBackground(1);
  screen.SetTextColour(14);
  screen.Clear();
  screen.GotoXY(5, 3);
  screen.Write(" ");
  screen.SetTextColour(2);
  screen.GotoXY(5, 3);
  const BitmapFont no_glyphs;  // every cell shows its background only

  std::vector<int> cursor(16, 1);
  cursor[14] = cursor[15] = 14;
  const std::vector<int> blank(16, 1);
  EXPECT_EQ(ScanLines(RenderTextScreen(screen, no_glyphs, true, true), 5, 3), blank)
      << "the cursor is not shown until input is read";
  screen.ShowCursor(true);
  const IndexedImage shown = RenderTextScreen(screen, no_glyphs, true, true);
  EXPECT_EQ(ScanLines(shown, 5, 3), cursor);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(shown.pixels[static_cast<std::size_t>((2 * 16 + 15) * 640 + 4 * 8 + x)], 14) << x;
  }
  EXPECT_EQ(ScanLines(shown, 6, 3), blank);
  EXPECT_EQ(ScanLines(RenderTextScreen(screen, no_glyphs, true, false), 5, 3), blank);
  EXPECT_EQ(ScanLines(RenderShownScreen(screen, GraphicsScreen(64, 64, true, no_glyphs), no_glyphs),
                      5, 3),
            cursor)
      << "a screenshot shows the visible phase";
}

}  // namespace
}  // namespace sonoflet
