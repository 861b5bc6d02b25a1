#pragma once
// The pixels of the screens as every front end shows them: colour indices into the VGA
// palette, so that a window and a headless screenshot of the same screen are the same.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frontend/console_fonts.h"
#include "platform/graphics_screen.h"
#include "platform/text_screen.h"

namespace sonoflet {

// 0xRRGGBB of the 16 PC colours.
inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row by row
};

// The PC's text cursor: the two bottom scan lines of its cell, in the cell's text colour.
inline constexpr int kCursorFirstScanLine = 14;
inline constexpr int kCursorLastScanLine = 15;

// 640x400: 80x25 cells of 8x16 glyphs. Blinking text is drawn when `blink_visible`, the
// cursor (where the screen shows it) when `cursor_visible`: the two blink on their own.
IndexedImage RenderTextScreen(const TextScreen& screen, const BitmapFont& font8x16,
                              bool blink_visible, bool cursor_visible);
// The graphics screen at its size; index 0 pixels show the background colour.
IndexedImage RenderGraphicsScreen(const GraphicsScreen& screen);

// Writes an 8-bit palette PNG with the VGA palette; false on failure.
bool WritePng(const std::string& path, const IndexedImage& image);
// The same PNG as bytes (empty on failure).
std::vector<uint8_t> EncodePng(const IndexedImage& image);

}  // namespace sonoflet

namespace sonoflet {
// The text screen as 25 UTF-8 lines, trailing blanks removed, each ended by "\n".
std::string TextScreenToUtf8(const TextScreen& screen);
// The screen shown now: the graphics screen while it is open, else the text screen with
// its blinking text and its cursor in their visible phase.
IndexedImage RenderShownScreen(const TextScreen& text, const GraphicsScreen& graphics,
                               const BitmapFont& font8x16);
}  // namespace sonoflet
