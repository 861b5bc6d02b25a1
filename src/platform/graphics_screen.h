#pragma once
// The 16-colour graphics screen as an in-memory model: a width x height array of
// colour indices. Index 0 shows the background colour, as on a VGA, so setting the
// background changes the whole screen at once. The model also keeps the texts drawn
// on it, until pixels are drawn over them, for front ends without pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap_font.h"

namespace sonoflet {

struct PlacedText {
  int x = 0;  // top-left corner in pixels
  int y = 0;
  int colour = 0;
  std::string text;  // CP865
};

// Whether the screen keeps its pixels: a run that never shows them (a batch run without
// screenshots) keeps only the texts and spares itself the picture.
enum class PixelKeeping { kKept, kNotKept };

class GraphicsScreen {
 public:
  // `available` false models a machine whose graphics screen cannot start.
  GraphicsScreen(int width, int height, bool available, BitmapFont font8x8,
                 PixelKeeping keeping = PixelKeeping::kKept)
      : width_(width),
        height_(height),
        available_(available),
        keeps_pixels_(keeping == PixelKeeping::kKept),
        font_(std::move(font8x8)) {}

  // Starts graphics mode with a cleared screen; false when it cannot start.
  bool Open();
  // Back to the text screen.
  void Close();
  bool IsOpen() const { return open_; }
  bool IsAvailable() const { return available_; }

  void SetBackgroundColour(int colour) { background_ = colour & 15, ++revision_; }
  int BackgroundColour() const { return background_; }
  void SetColour(int colour) { colour_ = colour & 15; }
  int Colour() const { return colour_; }
  int MaxX() const { return width_ - 1; }
  int MaxY() const { return height_ - 1; }
  int width() const { return width_; }
  int height() const { return height_; }

  // All drawing is clipped at the edges.
  void Line(int x1, int y1, int x2, int y2);
  // Fills the columns x1..x2 from y1 to y2 (both ends included, y1 > y2 allowed) in the
  // current colour: what the vertical lines (x, y1)-(x, y2) for x = x1..x2 would draw,
  // the texts they cover dropped too; nothing when x1 > x2.
  void FillColumns(int x1, int x2, int y1, int y2);
  void PutPixel(int x, int y, int colour);
  // Text in the 8x8 font with its top-left corner at (x, y), in the current colour.
  void OutTextXY(int x, int y, std::string_view cp865);

  // The colour index of a pixel (0 is the background; every pixel of a screen that
  // keeps none).
  uint8_t Pixel(int x, int y) const {
    if (pixels_.empty()) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
  }
  const std::vector<PlacedText>& Texts() const { return texts_; }
  uint64_t Revision() const { return revision_; }

 private:
  void Plot(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = static_cast<uint8_t>(colour_);
  }
  // Forgets the texts that a drawing in the box (x1..x2, y1..y2) covers.
  void DropTextsUnder(int x1, int y1, int x2, int y2);

  int width_;
  int height_;
  bool available_;
  bool keeps_pixels_;
  BitmapFont font_;
  bool open_ = false;
  int background_ = 0;
  int colour_ = 15;
  std::vector<uint8_t> pixels_;
  std::vector<PlacedText> texts_;
  uint64_t revision_ = 0;
};

}  // namespace sonoflet
