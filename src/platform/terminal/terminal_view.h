#pragma once
// What the terminal shows, as a grid of character cells in PC colours: the text screen
// cell by cell, or the graphics screen drawn in braille dots with its texts laid over
// it. Pure functions of the screen models and the terminal's size; the front end only
// paints the grid.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/text_screen.h"

namespace sonoflet::terminal {

// The smallest terminal that shows a whole screen (the text screen's 25 rows fit into
// 24, see ViewOfTextScreen).
inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 24;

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
  bool operator==(const CursorPosition&) const = default;
};

// A rectangle of terminal cells that shows a rectangle of the screen's pixels (the text
// screen's pixels are its 8x16 glyph cells, 640x400), so that a mouse click on a cell
// can be told as a pixel of the screen.
struct CellRegion {
  int column = 0;  // first cell
  int row = 0;
  int columns = 0;
  int rows = 0;
  int pixel_x = 0;  // the pixels the cells stand for
  int pixel_y = 0;
  int pixel_width = 0;
  int pixel_height = 0;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct TerminalView {
  TerminalView(int columns_in_cells, int rows_in_cells);
  int columns = 0;
  int rows = 0;
  std::vector<ViewCell> cells;  // row by row
  std::optional<CursorPosition> cursor;
  std::vector<CellRegion> regions;

  ViewCell& At(int column, int row) {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  const ViewCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
};

// The screen pixel in the middle of a cell, or nothing for a cell that shows no part
// of the screen (a hint, the editor's texts laid out beside the wave).
std::optional<PixelPoint> PixelOfCell(const TerminalView& view, int column, int row);

// The 80x25 text screen at the top left. On a terminal of 24 rows the lowest empty row
// (not the cursor's) is left out, so that every row with something on it is shown; a
// terminal smaller than that shows the part around the cursor and, on its last row, a
// hint to make the terminal larger.
TerminalView ViewOfTextScreen(const TextScreen& screen, int columns, int rows);

// The graphics screen in braille dots: each cell stands for a block of pixels and shows
// it as 2x4 dots (a dot is set when any pixel of its part is not background) in the
// most frequent non-background colour of the block. The texts drawn on the screen are
// written over it as characters.
//
// Scaled to the whole terminal, each text stands at its scaled position; a text that
// would overlap one placed before it moves to the nearest free row (down first), and is
// left out when no row is free. When that would leave out one of the texts of the
// editor's panel (x >= 430: status lines, key help), as on an 80x25 or 80x24 terminal,
// the panel's texts are laid out instead in columns on the right, one text a row in the
// order of the screen, with `extra_panel_line` after them, and the rest of the screen
// (x < 430) is scaled into the cells left of them. A terminal smaller than the minimum
// has the hint of the text screen on its last row.
TerminalView ViewOfGraphicsScreen(const GraphicsScreen& screen, int columns, int rows,
                                  std::string_view extra_panel_line = {});

// The view of a graphics screen shown as an image over `image_columns` x `image_rows`
// cells at the top left (the terminal draws the pixels): blank cells in the background
// colour, the image's cells mapped to the screen's pixels, and `extra_panel_line` on
// the row below the image under the editor's panel, when the screen has one.
TerminalView ViewUnderImage(const GraphicsScreen& screen, int columns, int rows, int image_columns,
                            int image_rows, std::string_view extra_panel_line = {});

// A short note over the right end of the last row (black on light grey), such as the
// modifier a Tab prefix will add.
void OverlayNote(TerminalView& view, std::string_view note);

// The view for a terminal whose character set cannot show every glyph (`showable`
// says which it can): Danish, Norwegian and German letters become two letters (æ ae, ø
// oe, å aa, ü ue, ß ss, ...), the row giving up blanks of its next run of two or more
// to make room; other Latin letters lose their accents; other glyphs become ASCII
// stand-ins (AsciiStandIn).
TerminalView ForCharacterSet(const TerminalView& view,
                             const std::function<bool(char32_t)>& showable);

// A stand-in for terminals without UTF-8: ASCII for box drawing, blocks and braille,
// '?' for other characters beyond ASCII.
char32_t AsciiStandIn(char32_t glyph);

}  // namespace sonoflet::terminal
