#pragma once
// 8-pixel-wide console fonts, read at run time from the system's gzipped PSF files
// (Debian's console-setup-linux) and indexed by CP865 code through their Unicode table.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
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

struct FontError {
  std::string message;
};

// Parses a PSF1 or PSF2 font (already decompressed) of width 8 with a Unicode table.
std::variant<BitmapFont, FontError> ParsePsfFont(std::span<const uint8_t> bytes);
// Reads a gzipped PSF file.
std::variant<BitmapFont, FontError> LoadPsfFont(const std::string& path);

// The 8x8 and 8x16 fonts of the console-setup-linux package, or a message naming the
// package when they are missing.
struct ConsoleFonts {
  BitmapFont font8x8;
  BitmapFont font8x16;
};
std::variant<ConsoleFonts, FontError> LoadConsoleFonts();

}  // namespace sonoflet
