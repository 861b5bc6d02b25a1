#include "platform/graphics_screen.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace sonoflet {
namespace {

int CountColour(const GraphicsScreen& screen, int colour) {
  int count = 0;
  for (int y = 0; y <= screen.MaxY(); ++y) {
    for (int x = 0; x <= screen.MaxX(); ++x) count += screen.Pixel(x, y) == colour;
  }
  return count;
}

TEST(GraphicsScreen, AnUnavailableScreenDoesNotOpen) {
  GraphicsScreen screen(640, 480, false, BitmapFont());
  EXPECT_FALSE(screen.Open());
  EXPECT_FALSE(screen.IsOpen());
}

TEST(GraphicsScreen, LinesIncludeBothEndsAndAreClippedAtTheEdges) {
  GraphicsScreen screen(64, 64, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  EXPECT_EQ(screen.MaxX(), 63);
  screen.SetColour(4);
  screen.Line(10, 5, 10, 9);
  EXPECT_EQ(CountColour(screen, 4), 5);
  screen.SetColour(5);
  screen.Line(-100, 20, 200, 20);  // across and beyond both edges
  EXPECT_EQ(CountColour(screen, 5), 64);
  screen.SetColour(6);
  screen.Line(60, 60, 70, 70);
  EXPECT_EQ(CountColour(screen, 6), 4);
  screen.SetColour(7);
  screen.Line(0, 0, 3, 1);
  EXPECT_EQ(screen.Pixel(0, 0), 7);
  EXPECT_EQ(screen.Pixel(3, 1), 7);
  screen.PutPixel(-1, 0, 9);  // clipped, no crash
  screen.PutPixel(63, 63, 9);
  EXPECT_EQ(screen.Pixel(63, 63), 9);
}

TEST(GraphicsScreen, TextsAreKeptUntilDrawnOver) {
  GraphicsScreen screen(640, 480, true, testing::TestFont8x8());
  ASSERT_TRUE(screen.Open());
  screen.SetColour(11);
  screen.OutTextXY(430, 10, "x   :   100");
  screen.OutTextXY(430, 20, "y   :   0");
  ASSERT_EQ(screen.Texts().size(), 2u);
  if (!testing::TestFont8x8().empty()) {
    EXPECT_GT(CountColour(screen, 11), 20);
  }
  screen.SetColour(0);
  screen.Line(440, 1, 440, 15);  // crosses the first text only
  ASSERT_EQ(screen.Texts().size(), 1u);
  EXPECT_EQ(screen.Texts()[0].text, "y   :   0");
  EXPECT_EQ(screen.Texts()[0].colour, 11);
  screen.Open();
  EXPECT_TRUE(screen.Texts().empty());
}

}  // namespace
}  // namespace sonoflet
