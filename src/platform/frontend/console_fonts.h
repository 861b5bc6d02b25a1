#pragma once
// The console fonts, read at run time from the system's gzipped PSF files
// (Debian's console-setup-linux) and indexed by CP865 code through their Unicode table.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/bitmap_font.h"

namespace sonoflet {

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
