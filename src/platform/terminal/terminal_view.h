#pragma once
// What the terminal shows, as a grid of character cells in PC colours: the text screen
// cell by cell, or the graphics screen drawn in braille dots with its texts laid over
// it. Pure functions of the screen models and the terminal's size; the ncurses side
// only paints the grid.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/text_screen.h"

namespace sonoflet::terminal {

struct ViewCell {
  char32_t glyph = U' ';
  uint8_t foreground = 7;  // PC colour 0..15
  uint8_t background = 0;  // PC colour 0..15
  bool blink = false;
  bool operator==(const ViewCell&) const = default;
};

struct CursorPosition {
  int column = 0;  // terminal cell from 0
  int row = 0;
};

struct TerminalView {
  TerminalView(int columns_in_cells, int rows_in_cells);
  int columns = 0;
  int rows = 0;
  std::vector<ViewCell> cells;  // row by row
  std::optional<CursorPosition> cursor;

  ViewCell& At(int column, int row) {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  const ViewCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
};

// The 80x25 text screen at the top left. A terminal too small for it shows the part
// around the cursor and, on its last row, a hint to make the terminal larger.
TerminalView ViewOfTextScreen(const TextScreen& screen, int columns, int rows);

// The graphics screen scaled to the whole terminal: each cell stands for a block of
// pixels and shows it as 2x4 braille dots (a dot is set when any pixel of its part is
// not background) in the most frequent non-background colour of the block. The texts
// drawn on the screen are written over it at their scaled positions; a text that would
// overlap one placed before it moves to the nearest free row (down first), so that
// lines drawn close together stay readable, and is left out when no row is free.
TerminalView ViewOfGraphicsScreen(const GraphicsScreen& screen, int columns, int rows);

// A stand-in for terminals without UTF-8: ASCII for box drawing, blocks and braille,
// '?' for other characters beyond ASCII.
char32_t AsciiStandIn(char32_t glyph);

}  // namespace sonoflet::terminal
