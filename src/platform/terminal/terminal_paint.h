#pragma once
// The bytes that paint a terminal view: what the terminal shows is turned into the next
// view by writing the cells that changed. Pure: the terminal's own strings (from its
// terminfo description) come in a record.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/terminal_view.h"

namespace sonoflet::terminal {

// The colours a terminal shows: none (bold and reverse stand in), its palette's eight
// (bright text as bold) or sixteen, or any colour as 24-bit RGB (the VGA colours
// exactly).
enum class ColourDepth { kNone, kEight, kSixteen, kDirect };

struct TerminalCapabilities {
  ColourDepth colours = ColourDepth::kNone;
  std::string clear;  // clears the screen
  std::string reset;  // all attributes and colours off
  std::string bold;
  std::string blink;
  std::string reverse;
  // The palette's colours by ANSI number (0 black, 1 red, ... 7 white, 8..15 bright).
  std::array<std::string, 16> foreground;
  std::array<std::string, 16> background;
  std::string show_cursor;
  std::string hide_cursor;
  std::function<std::string(int row, int column)> move_cursor;  // cells from 0
  std::function<void(std::string& out, char32_t glyph)> append_glyph;
  // Writing the bottom-right cell scrolls the screen (automatic margins without the
  // VT100's delay), so that cell is left alone.
  bool last_cell_scrolls = false;
};

// The ANSI colour number of a PC colour (the PC has blue where ANSI has red).
int AnsiColourOfPc(int pc_colour);

// The bytes that turn `shown` into `next`: only the cells that differ, or the whole
// screen after a clear when nothing is known to be shown (or its size differs). Ends
// with the attributes reset and the cursor placed and shown, or hidden.
std::string PaintView(const std::optional<TerminalView>& shown, const TerminalView& next,
                      const TerminalCapabilities& terminal);

}  // namespace sonoflet::terminal
