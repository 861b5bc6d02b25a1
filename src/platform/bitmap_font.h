#pragma once
// An 8-pixel-wide bitmap font indexed by CP865 code: what the graphics screen draws its
// texts in and the front ends draw the text screen in.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sonoflet {

class BitmapFont {
 public:
  BitmapFont() = default;
  BitmapFont(int height, std::vector<uint8_t> rows_by_code)
      : height_(height), rows_(std::move(rows_by_code)) {}

  int height() const { return height_; }
  // One byte per row, the leftmost pixel in bit 7.
  std::span<const uint8_t> Glyph(uint8_t cp865_code) const {
    return {rows_.data() + static_cast<std::size_t>(cp865_code) * static_cast<std::size_t>(height_),
            static_cast<std::size_t>(height_)};
  }
  bool empty() const { return rows_.empty(); }

 private:
  int height_ = 0;
  std::vector<uint8_t> rows_;  // 256 glyphs of height_ rows
};

}  // namespace sonoflet
