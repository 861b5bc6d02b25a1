#pragma once
// Where the window shows the screen, and which pixel of the screen a point of the
// window falls on. Pure arithmetic, shared by the drawing and the mouse.

#include <optional>

#include "platform/keyboard.h"

namespace sonoflet {

struct FrameTarget {
  int x = 0;  // in the renderer's pixels
  int y = 0;
  int scale = 1;
};

// The largest whole scale at which a `frame_width` x `frame_height` screen fits the
// renderer's output, centred; an output smaller than the screen shows its top-left part
// at scale 1.
FrameTarget TargetOfFrame(int output_width, int output_height, int frame_width, int frame_height);

struct WindowPoint {
  int x = 0;  // in the window's own units (points), as SDL reports the mouse
  int y = 0;
};

// The pixel of the shown screen under a point of the window, or nothing beside it. The
// window's size is in points, the output's in pixels (they differ on high-density
// displays).
std::optional<WindowPoint> ScreenPixelOfWindowPoint(WindowPoint point, int window_width,
                                                    int window_height, int output_width,
                                                    int output_height, int frame_width,
                                                    int frame_height);

}  // namespace sonoflet
