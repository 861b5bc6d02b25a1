/*
 * Checks where a frame lands in the window's output and which of its pixels lies under a window
 * point, with the black border and high-density displays taken into account.
 */
#include "platform/window/window_geometry.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

TEST(WindowGeometry, FramesStandCentredAtTheLargestWholeScale) {
  // 1400 / 640 and 1000 / 480 both round down to 2; the rest is halved: (1400 - 1280) / 2 = 60 and
  // (1000 - 960) / 2 = 20.
  const FrameTarget doubled = TargetOfFrame(1400, 1000, 640, 480);
  EXPECT_EQ(doubled.scale, 2);
  EXPECT_EQ(doubled.x, 60);
  EXPECT_EQ(doubled.y, 20);
  // Too small even for scale 1: the scale stays 1 and the place stops at 0, not at -70, -50.
  const FrameTarget small = TargetOfFrame(500, 300, 640, 400);
  EXPECT_EQ(small.scale, 1);
  EXPECT_EQ(small.x, 0);
  EXPECT_EQ(small.y, 0);
}

// The mouse is reported in the window's points; the screen's pixel under it follows
// the frame's scale and place, on high-density displays too.
TEST(WindowGeometry, WindowPointsFallOnScreenPixels) {
  struct Case {
    WindowPoint point;
    int window_width, window_height, output_width, output_height;
    std::optional<WindowPoint> pixel;
  };
  // On the dense display point 31 is output pixel 62, and (62 - 60) / 2 = 1. Column 1340 = 60 +
  // 1280 is the first past the frame.
  const Case cases[] = {
      {{0, 0}, 640, 480, 640, 480, WindowPoint{0, 0}},
      {{639, 479}, 640, 480, 640, 480, WindowPoint{639, 479}},
      {{60, 20}, 1400, 1000, 1400, 1000, WindowPoint{0, 0}},
      {{61, 21}, 1400, 1000, 1400, 1000, WindowPoint{0, 0}},
      {{62, 22}, 1400, 1000, 1400, 1000, WindowPoint{1, 1}},
      {{59, 500}, 1400, 1000, 1400, 1000, std::nullopt},
      {{1340, 500}, 1400, 1000, 1400, 1000, std::nullopt},
      {{31, 11}, 700, 500, 1400, 1000, WindowPoint{1, 1}},  // two pixels a point
      {{10, 10}, 0, 0, 640, 480, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto pixel = ScreenPixelOfWindowPoint(c.point, c.window_width, c.window_height,
                                                c.output_width, c.output_height, 640, 480);
    // Must stop here on a mismatch, since c.pixel is dereferenced below.
    ASSERT_EQ(pixel.has_value(), c.pixel.has_value()) << c.point.x << "," << c.point.y;
    if (pixel) {
      EXPECT_EQ(pixel->x, c.pixel->x) << c.point.x << "," << c.point.y;
      EXPECT_EQ(pixel->y, c.pixel->y) << c.point.x << "," << c.point.y;
    }
  }
}

}  // namespace
}  // namespace sonoflet
