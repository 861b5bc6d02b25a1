/*
 * Each drawing goes into two records: one byte per pixel, and a list of texts with their positions
 * and colours. A call on a closed screen changes nothing. Otherwise it drops the listed texts that
 * its bounding box touches, raises the revision, and writes pixels only if the screen keeps them.
 * Open sizes the pixel array and so must come before drawing. Close leaves both records as they
 * stand, and the next successful Open clears them.
 */
#include "platform/graphics_screen.h"

#include <algorithm>
#include <cstdlib>

namespace sonoflet {

// The drawing colour returns to 15, but the background colour carries over from before.
bool GraphicsScreen::Open() {
  if (!available_) return false;
  if (keeps_pixels_) {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  }
  texts_.clear();
  open_ = true;
  colour_ = 15;
  ++revision_;
  return true;
}

void GraphicsScreen::Close() {
  open_ = false;
  ++revision_;
}

// Expects x1 <= x2 and y1 <= y2. Both ends are inclusive, and touching one pixel of a text's box
// drops the whole text. Three characters at x = 10 span 10..33, so a box that starts at column 33
// drops them and one that starts at 34 does not.
void GraphicsScreen::DropTextsUnder(int x1, int y1, int x2, int y2) {
  if (texts_.empty()) return;
  const int glyph_height = font_.empty() ? 8 : font_.height();
  std::erase_if(texts_, [&](const PlacedText& t) {
    const int right = t.x + 8 * static_cast<int>(t.text.size()) - 1;
    const int bottom = t.y + glyph_height - 1;
    return x1 <= right && x2 >= t.x && y1 <= bottom && y2 >= t.y;
  });
}

void GraphicsScreen::Line(int x1, int y1, int x2, int y2) {
  if (!open_) return;
  // A slanted line counts with its whole bounding box, so it also drops texts that it passes
  // without crossing.
  DropTextsUnder(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  ++revision_;
  if (!keeps_pixels_) return;
  // Bresenham, endpoints included.
  const int dx = std::abs(x2 - x1);
  // Kept negative so that one error term can weigh both axes. From (0,0) to (3,1), dx is 3, dy is
  // -1 and the error starts at 2, which plots (0,0), (1,0), (2,1) and (3,1).
  const int dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  // The pointer walk bypasses the bounds check in Plot, so the column and both ends are clipped
  // first.
  if (dx == 0) {
    const int top = std::max(0, std::min(y1, y2));
    const int bottom = std::min(height_ - 1, std::max(y1, y2));
    if (x1 >= 0 && x1 < width_ && top <= bottom) {
      // Vertical lines clear and draw most of the editor's screen: one pointer walk.
      const auto stride = static_cast<std::size_t>(width_);
      uint8_t* pixel =
          pixels_.data() + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(x1);
      const auto colour = static_cast<uint8_t>(colour_);
      for (int y = top; y <= bottom; ++y, pixel += stride) *pixel = colour;
    }
  } else {
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
      Plot(x, y);
      if (x == x2 && y == y2) break;
      // Taken once before both tests, so that a step in x does not sway the decision about y.
      const int twice = 2 * error;
      if (twice >= dy) error += dy, x += step_x;
      if (twice <= dx) error += dx, y += step_y;
    }
  }
}

void GraphicsScreen::FillColumns(int x1, int x2, int y1, int y2) {
  if (!open_ || x1 > x2) return;
  const int top_y = std::min(y1, y2);
  const int bottom_y = std::max(y1, y2);
  DropTextsUnder(x1, top_y, x2, bottom_y);
  ++revision_;
  if (!keeps_pixels_) return;
  // Clipping has to come before the pointer arithmetic, as the fill checks no bounds. A box left
  // of the screen, say columns -5..-1, gives left 0 and right -1 and draws nothing.
  const int left = std::max(0, x1);
  const int right = std::min(width_ - 1, x2);
  const int top = std::max(0, top_y);
  const int bottom = std::min(height_ - 1, bottom_y);
  if (left <= right && top <= bottom) {
    // Row by row: each row of the box is one run of bytes.
    const auto stride = static_cast<std::size_t>(width_);
    const auto run = static_cast<std::size_t>(right - left + 1);
    uint8_t* row =
        pixels_.data() + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
    for (int y = top; y <= bottom; ++y, row += stride) {
      std::fill_n(row, run, static_cast<uint8_t>(colour_));
    }
  }
}

void GraphicsScreen::PutPixel(int x, int y, int colour) {
  if (!open_) return;
  DropTextsUnder(x, y, x, y);
  ++revision_;
  if (!keeps_pixels_) return;
  // Plot paints in the current colour, so the pixel's own colour is swapped in and the caller's is
  // put back.
  const int saved = colour_;
  colour_ = colour & 15;
  Plot(x, y);
  colour_ = saved;
}

void GraphicsScreen::OutTextXY(int x, int y, std::string_view cp865) {
  if (!open_ || cp865.empty()) return;
  const int glyph_height = font_.empty() ? 8 : font_.height();
  // Must run before the new text is listed, or the text would drop itself. Redrawing at the same
  // place thus replaces the old entry.
  DropTextsUnder(x, y, x + 8 * static_cast<int>(cp865.size()) - 1, y + glyph_height - 1);
  if (keeps_pixels_ && !font_.empty()) {
    for (std::size_t i = 0; i < cp865.size(); ++i) {
      const auto glyph = font_.Glyph(static_cast<uint8_t>(cp865[i]));
      const int left = x + 8 * static_cast<int>(i);
      for (int row = 0; row < glyph_height; ++row) {
        const uint8_t bits = glyph[static_cast<std::size_t>(row)];
        for (int column = 0; column < 8; ++column) {
          // The top bit is the leftmost column: 0xC0 sets columns 0 and 1. Clear bits leave the
          // pixels beneath unchanged.
          if (bits & (0x80 >> column)) Plot(left + column, y + row);
        }
      }
    }
  }
  texts_.push_back(PlacedText{x, y, colour_, std::string(cp865)});
  ++revision_;
}

}  // namespace sonoflet
