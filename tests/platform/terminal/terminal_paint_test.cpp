#include "platform/terminal/terminal_paint.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"

namespace sonoflet::terminal {
namespace {

// An ANSI terminal as its terminfo description has it, with the strings written short
// ("\e" for ESC) so that expectations can be read.
TerminalCapabilities Ansi(ColourDepth colours) {
  TerminalCapabilities terminal;
  terminal.colours = colours;
  terminal.clear = "<clear>";
  terminal.reset = "<0>";
  terminal.bold = "<bold>";
  terminal.blink = "<blink>";
  terminal.reverse = "<rev>";
  for (int n = 0; n < 16; ++n) {
    terminal.foreground[static_cast<std::size_t>(n)] = "<f" + std::to_string(n) + ">";
    terminal.background[static_cast<std::size_t>(n)] = "<b" + std::to_string(n) + ">";
  }
  terminal.show_cursor = "<show>";
  terminal.hide_cursor = "<hide>";
  // Row comes first here, while CursorPosition holds the column first: CursorPosition{1, 0} is
  // painted as "<0,1>".
  terminal.move_cursor = [](int row, int column) {
    return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
  };
  terminal.append_glyph = [](std::string& out, char32_t glyph) { AppendUtf8(out, glyph); };
  return terminal;
}

// Makes escape characters readable in the strings compared. They come up at direct colour, where
// the painter writes the sequences itself instead of using the tags.
std::string Visible(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return text;
}

TerminalView Row(std::u32string_view glyphs, uint8_t foreground = 7, uint8_t background = 0) {
  TerminalView view(static_cast<int>(glyphs.size()), 1);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    view.At(static_cast<int>(i), 0) = ViewCell{glyphs[i], foreground, background, false};
  }
  return view;
}

TEST(TerminalPaint, FirstPaintClearsAndWritesEveryCell) {
  TerminalView view = Row(U"aø");
  view.At(1, 0).foreground = 14;
  view.cursor = CursorPosition{1, 0};
  // No move precedes the first cell, as clearing leaves the cursor at the top left. A change of
  // colour starts with a reset and sets everything anew, and a last reset comes before the cursor
  // is placed.
  EXPECT_EQ(PaintView(std::nullopt, view, Ansi(ColourDepth::kSixteen)),
            "<clear><0><f7><b0>a<0><f11><b0>ø<0><0,1><show>");
}

TEST(TerminalPaint, LaterPaintsWriteOnlyTheCellsThatChanged) {
  const TerminalCapabilities terminal = Ansi(ColourDepth::kSixteen);
  const TerminalView before = Row(U"abcdef");
  TerminalView after = before;
  after.At(2, 0).glyph = U'X';
  after.At(3, 0).glyph = U'Y';
  after.At(5, 0).glyph = U'Z';
  // X and Y are neighbours and share one move; the unchanged cell before Z calls for another, but
  // the colours still hold and are not sent again.
  EXPECT_EQ(PaintView(before, after, terminal), "<0,2><0><f7><b0>XY<0,5>Z<0>");
  EXPECT_EQ(PaintView(after, after, terminal), "");
  // Another size: the whole screen again.
  EXPECT_EQ(PaintView(Row(U"ab"), Row(U"a"), terminal), "<clear><0><f7><b0>a<0>");
}

TEST(TerminalPaint, CursorIsShownWhereTheViewHasOneAndHiddenOtherwise) {
  const TerminalCapabilities terminal = Ansi(ColourDepth::kSixteen);
  TerminalView with = Row(U"ab");
  with.cursor = CursorPosition{0, 0};
  const TerminalView without = Row(U"ab");
  EXPECT_EQ(PaintView(without, with, terminal), "<0,0><show>");
  EXPECT_EQ(PaintView(with, without, terminal), "<hide>");
  // The position is sent even when nothing changed, whereas showing and hiding are sent only on a
  // change.
  EXPECT_EQ(PaintView(with, with, terminal), "<0,0>");
  EXPECT_EQ(PaintView(without, without, terminal), "");
}

// Yellow on blue, dark grey on black and black on black at every colour depth.
TEST(TerminalPaint, ColoursFollowTheTerminalsDepth) {
  struct Case {
    ColourDepth depth;
    uint8_t foreground;
    uint8_t background;
    std::string painted;
  };
  // Colour numbers are in VGA order, where red and blue swap places compared with ANSI: 14 becomes
  // 11 and 1 becomes 4. With eight colours, bright 14 is 3 in bold, and dark grey turns into plain
  // 7 so that it stays visible on black. Without colours, bold stands for the bright foreground
  // and reverse for the blue background. A glyph in its own background's colour is written as a
  // blank.
  const Case cases[] = {
      {ColourDepth::kNone, 14, 1, "<0><bold><rev>x"},
      {ColourDepth::kNone, 7, 0, "<0>x"},
      {ColourDepth::kEight, 14, 1, "<0><bold><f3><b4>x"},
      {ColourDepth::kEight, 8, 0, "<0><f7><b0>x"},
      {ColourDepth::kEight, 0, 0, "<0><f7><b0> "},
      {ColourDepth::kEight, 2, 12, "<0><f2><b1>x"},
      {ColourDepth::kSixteen, 14, 1, "<0><f11><b4>x"},
      {ColourDepth::kSixteen, 8, 0, "<0><f8><b0>x"},
      {ColourDepth::kSixteen, 0, 0, "<0><f7><b0> "},
      {ColourDepth::kDirect, 14, 1, "<0>\\e[38;2;255;255;85m\\e[48;2;0;0;170mx"},
      {ColourDepth::kDirect, 6, 8, "<0>\\e[38;2;170;85;0m\\e[48;2;85;85;85mx"},
  };
  for (const Case& c : cases) {
    // The earlier view holds a glyph that no case paints, so the one cell always counts as
    // changed.
    const std::string painted =
        PaintView(Row(U"."), Row(U"x", c.foreground, c.background), Ansi(c.depth));
    EXPECT_EQ(Visible(painted), "<0,0>" + c.painted + "<0>")
        << static_cast<int>(c.depth) << ": " << int{c.foreground} << " on " << int{c.background};
  }
}

TEST(TerminalPaint, BlinkingCellsBlink) {
  TerminalView view = Row(U"ab");
  view.At(1, 0).blink = true;
  // Blink is part of the attributes: the second cell has the same colours and still gets a reset
  // and a full new set.
  EXPECT_EQ(PaintView(Row(U".."), view, Ansi(ColourDepth::kSixteen)),
            "<0,0><0><f7><b0>a<0><blink><f7><b0>b<0>");
}

// On a terminal whose last cell scrolls the screen, that cell is never written.
TEST(TerminalPaint, LeavesTheLastCellAloneWhereWritingItScrolls) {
  TerminalCapabilities terminal = Ansi(ColourDepth::kSixteen);
  terminal.last_cell_scrolls = true;
  TerminalView view(2, 2);
  for (ViewCell& cell : view.cells) cell.glyph = U'x';
  // The second row starts with a move of its own instead of relying on the wrap after column 1,
  // and cell (1,1) is missing. With no earlier view known, the cursor is hidden explicitly.
  EXPECT_EQ(PaintView(std::nullopt, view, terminal), "<clear><0><f7><b0>xx<1,0>x<0><hide>");
}

}  // namespace
}  // namespace sonoflet::terminal
