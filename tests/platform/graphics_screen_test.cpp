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

// A screen whose pixels are never shown keeps none, and otherwise follows the drawing
// as one that keeps them: the same texts, the same revisions.
TEST(GraphicsScreen, AScreenWithoutPixelsKeepsItsTextsAndRevisions) {
  GraphicsScreen kept(640, 480, true, testing::TestFont8x8());
  GraphicsScreen bare(640, 480, true, testing::TestFont8x8(), PixelKeeping::kNotKept);
  for (GraphicsScreen* screen : {&kept, &bare}) {
    ASSERT_TRUE(screen->Open());
    screen->SetColour(11);
    screen->OutTextXY(430, 10, "x   :   100");
    screen->OutTextXY(430, 20, "y   :   0");
    screen->OutTextXY(4, 238, "->");
    screen->Line(440, 1, 440, 15);
    screen->Line(0, 470, 300, 479);
    screen->FillColumns(0, 10, 230, 250);
    screen->PutPixel(600, 300, 3);
  }
  EXPECT_GT(CountColour(kept, 11), 0);
  EXPECT_EQ(CountColour(bare, 0), 640 * 480);
  EXPECT_EQ(bare.Revision(), kept.Revision());
  ASSERT_EQ(bare.Texts().size(), 1u);
  EXPECT_EQ(kept.Texts().size(), 1u);
  EXPECT_EQ(bare.Texts()[0].text, "y   :   0");
}

// A filled box is the vertical lines it stands for, pixel for pixel and in the texts
// they leave: inside and across the edges, upside down, empty, and over kept texts.
TEST(GraphicsScreen, FilledColumnsAreTheirVerticalLines) {
  struct Box {
    int x1, x2, y1, y2;
  };
  const Box boxes[] = {
      {1, 425, 1, 479},      // the editor's wave area
      {430, 639, 1, 89},     // its status lines
      {500, 639, 1, 99},     // its key help, across the status texts
      {-5, 3, 470, 500},     // beyond the left and bottom edges
      {630, 700, -10, 2},    // beyond the right and top edges
      {200, 210, 300, 100},  // upside down
      {50, 49, 1, 479},      // no column
      {700, 800, 1, 10},     // entirely off the screen
      {440, 440, 12, 12},    // one pixel, on a text
  };
  auto prepared = [] {
    GraphicsScreen screen(640, 480, true, testing::TestFont8x8());
    screen.Open();
    for (int k = 0; k < 40; ++k) {
      screen.SetColour(k % 16);
      screen.Line(k * 16, 0, 639 - k * 7, 479);
    }
    screen.SetColour(11);
    screen.OutTextXY(430, 10, "x   :   100");
    screen.OutTextXY(430, 95, "INS/DEL : -> up/down");
    screen.OutTextXY(4, 238, "->");
    screen.OutTextXY(100, 470, "bottom");
    screen.OutTextXY(620, 0, "edge");
    screen.SetColour(5);
    return screen;
  };
  for (const Box& box : boxes) {
    GraphicsScreen filled = prepared();
    GraphicsScreen lined = prepared();
    filled.FillColumns(box.x1, box.x2, box.y1, box.y2);
    for (int x = box.x1; x <= box.x2; ++x) lined.Line(x, box.y1, x, box.y2);
    const std::string label = std::to_string(box.x1) + ".." + std::to_string(box.x2) + " x " +
                              std::to_string(box.y1) + ".." + std::to_string(box.y2);
    int differing = 0;
    for (int y = 0; y <= filled.MaxY(); ++y) {
      for (int x = 0; x <= filled.MaxX(); ++x) differing += filled.Pixel(x, y) != lined.Pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << label;
    ASSERT_EQ(filled.Texts().size(), lined.Texts().size()) << label;
    for (std::size_t k = 0; k < filled.Texts().size(); ++k) {
      EXPECT_EQ(filled.Texts()[k].text, lined.Texts()[k].text) << label;
    }
    EXPECT_EQ(filled.Revision() != prepared().Revision(), box.x1 <= box.x2) << label;
  }
}

}  // namespace
}  // namespace sonoflet
