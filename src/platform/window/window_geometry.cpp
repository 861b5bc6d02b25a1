/*
 * Places the screen in the renderer's output and maps mouse points back through that same
 * placement, so a click hits the pixel that was drawn there.
 */
#include "platform/window/window_geometry.h"

#include <algorithm>

namespace sonoflet {

FrameTarget TargetOfFrame(int output_width, int output_height, int frame_width, int frame_height) {
  // The inner max avoids division by zero; the outer one keeps the scale at least 1, so it can
  // also serve as a divisor below.
  const int scale = std::max(1, std::min(output_width / std::max(frame_width, 1),
                                         output_height / std::max(frame_height, 1)));
  return FrameTarget{std::max(0, (output_width - frame_width * scale) / 2),
                     std::max(0, (output_height - frame_height * scale) / 2), scale};
}

std::optional<WindowPoint> ScreenPixelOfWindowPoint(WindowPoint point, int window_width,
                                                    int window_height, int output_width,
                                                    int output_height, int frame_width,
                                                    int frame_height) {
  if (window_width <= 0 || window_height <= 0 || frame_width <= 0 || frame_height <= 0) {
    return std::nullopt;
  }
  // Multiplying first keeps precision: x 301 in an 800-wide window with 1600 output pixels gives
  // 602.
  const long long output_x = static_cast<long long>(point.x) * output_width / window_width;
  const long long output_y = static_cast<long long>(point.y) * output_height / window_height;
  const FrameTarget target = TargetOfFrame(output_width, output_height, frame_width, frame_height);
  // Must precede the division, which truncates toward zero: at scale 2, -1 / 2 would count as
  // column 0.
  if (output_x < target.x || output_y < target.y) return std::nullopt;
  const long long x = (output_x - target.x) / target.scale;
  const long long y = (output_y - target.y) / target.scale;
  if (x >= frame_width || y >= frame_height) return std::nullopt;
  return WindowPoint{static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace sonoflet
