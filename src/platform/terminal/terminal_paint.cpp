/*
 * Turns the difference between two views into the bytes a terminal needs. PaintView walks the new
 * view row by row, translates each changed cell into a `Look` that the terminal's colour depth can
 * show, and tracks the cursor and attributes so that it writes only the moves and attribute
 * strings needed. Cells equal in both views are skipped, so `shown` has to be what the terminal
 * really displays, or empty when that is not known.
 */
#include "platform/terminal/terminal_paint.h"

#include "platform/frontend/render.h"

namespace sonoflet::terminal {
namespace {

// How a cell is written: its character and the attributes before it.
struct Look {
  char32_t glyph = U' ';
  int foreground = 7;  // PC colour
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  // The glyph is left out on purpose: a new character in the same colours needs no attribute
  // strings.
  bool SameAttributes(const Look& other) const {
    return foreground == other.foreground && background == other.background && bold == other.bold &&
           blink == other.blink && reverse == other.reverse;
  }
};

Look LookOf(const ViewCell& cell, ColourDepth depth) {
  Look look{cell.glyph, cell.foreground, cell.background, false, cell.blink, false};
  switch (depth) {
    case ColourDepth::kNone:
      // Any background but black becomes reverse video, and text colours 8..15 become bold, so 15
      // on 1 is bold and reversed.
      look.reverse = look.background != 0;
      look.bold = look.foreground >= 8;
      look.foreground = 7;
      look.background = 0;
      return look;
    case ColourDepth::kEight:
      // Bright text colours are bold; backgrounds lose their brightness. Bold black
      // shows as nothing on some terminals, so dark grey on black is light grey.
      look.bold = look.foreground >= 8;
      // The brightness bit goes here, so bold has to be read first: 12 becomes bold 4.
      look.foreground &= 7;
      look.background &= 7;
      if (look.foreground == 0 && look.background == 0) {
        // Text of colour 0 would be black on black and is written as a blank; colour 8 keeps its
        // glyph.
        if (!look.bold) look.glyph = U' ';
        look.bold = false;
        look.foreground = 7;
      }
      return look;
    case ColourDepth::kSixteen:
    case ColourDepth::kDirect:
      // A glyph in the colour of its background cannot be seen on a VGA either.
      if (look.foreground == look.background) {
        look.glyph = U' ';
        // One common text colour for such blanks saves attribute changes between neighbours on the
        // same background.
        look.foreground = 7;
      }
      return look;
  }
  return look;
}

void AppendDirectColour(std::string& out, int sgr, int pc_colour) {
  const uint32_t rgb = kVgaPalette[static_cast<std::size_t>(pc_colour & 15)];
  out += "\x1b[" + std::to_string(sgr) + ";2;" + std::to_string(rgb >> 16) + ";" +
         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF) + "m";
}

void AppendAttributes(std::string& out, const Look& look, const TerminalCapabilities& terminal) {
  // The strings after this only switch attributes on, so the old ones are cleared first. The
  // colours have to follow, as the reset drops them too.
  out += terminal.reset;
  if (look.bold) out += terminal.bold;
  if (look.blink) out += terminal.blink;
  if (look.reverse) out += terminal.reverse;
  switch (terminal.colours) {
    case ColourDepth::kNone:
      break;
    case ColourDepth::kEight:
    case ColourDepth::kSixteen:
      out += terminal.foreground[static_cast<std::size_t>(AnsiColourOfPc(look.foreground))];
      out += terminal.background[static_cast<std::size_t>(AnsiColourOfPc(look.background))];
      break;
    case ColourDepth::kDirect:
      AppendDirectColour(out, 38, look.foreground);
      AppendDirectColour(out, 48, look.background);
      break;
  }
}

}  // namespace

int AnsiColourOfPc(int pc_colour) {
  // Red and blue trade places while bit 3, the brightness, is kept: 1 becomes 4, and 12 becomes 1
  // + 8 = 9.
  constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour & 8);
}

std::string PaintView(const std::optional<TerminalView>& shown, const TerminalView& next,
                      const TerminalCapabilities& terminal) {
  std::string out;
  // Cells can only be compared by position when both views have the same size.
  const bool whole = !shown || shown->columns != next.columns || shown->rows != next.rows;
  // Where the terminal's cursor stands after what was written, when that is known.
  std::optional<CursorPosition> at;
  if (whole) {
    out += terminal.clear;
    // Clearing also moves the cursor to the top left, so a cell painted there needs no move.
    at = CursorPosition{0, 0};
  }
  std::optional<Look> attributes;  // in force on the terminal, once set here
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const ViewCell& cell = next.At(column, row);
      if (!whole && shown->At(column, row) == cell) continue;
      if (terminal.last_cell_scrolls && row == next.rows - 1 && column == next.columns - 1) {
        continue;
      }
      // Neighbouring changed cells share one move: after column 5 is written the cursor already
      // stands at column 6.
      if (!at || *at != CursorPosition{column, row}) out += terminal.move_cursor(row, column);
      const Look look = LookOf(cell, terminal.colours);
      if (!attributes || !attributes->SameAttributes(look)) {
        AppendAttributes(out, look, terminal);
        attributes = look;
      }
      terminal.append_glyph(out, look.glyph);
      // After the last column some terminals wrap and others wait at the margin, so the position
      // counts as unknown and the next cell gets its own move.
      at =
          column + 1 < next.columns ? std::optional(CursorPosition{column + 1, row}) : std::nullopt;
    }
  }
  if (attributes) out += terminal.reset;
  const bool was_visible = shown && shown->cursor.has_value();
  if (next.cursor) {
    // Painting drags the cursor along, so it is placed last. When no cell was painted its position
    // is unknown here and the move is written anyway.
    if (!at || *at != *next.cursor)
      out += terminal.move_cursor(next.cursor->row, next.cursor->column);
    if (!was_visible) out += terminal.show_cursor;
  } else if (was_visible || !shown) {
    // On a first paint the cursor's state is unknown, so it is hidden explicitly.
    out += terminal.hide_cursor;
  }
  return out;
}

}  // namespace sonoflet::terminal
