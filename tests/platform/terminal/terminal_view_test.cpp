#include "platform/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/text_screen.h"

namespace sonoflet::terminal {
namespace {

// The characters of a view row as UTF-32, trailing blanks removed.
std::u32string RowText(const TerminalView& view, int row) {
  std::u32string text;
  for (int column = 0; column < view.columns; ++column) text += view.At(column, row).glyph;
  text.erase(text.find_last_not_of(U' ') + 1);
  return text;
}

// A font whose glyphs are solid 8x8 blocks, so that texts leave pixels behind.
BitmapFont SolidFont() {
  return BitmapFont(8, std::vector<uint8_t>(256 * 8, 0xFF));
}

TEST(TerminalTextView, ShowsCellsWithTheirColoursAndTheCursor) {
  TextScreen screen;
  screen.SetBackground(1);
  screen.SetTextColour(14 + 16);  // yellow, blinking
  screen.GotoXY(3, 2);
  screen.Write("S\x9b");  // S ø
  screen.SetTextColour(7);
  screen.GotoXY(80, 24);
  screen.Write("z");
  screen.GotoXY(10, 12);

  const TerminalView view = ViewOfTextScreen(screen, 100, 30);
  EXPECT_EQ(RowText(view, 1), U"  Sø");
  EXPECT_EQ(view.At(2, 1), (ViewCell{U'S', 14, 1, true}));
  EXPECT_EQ(view.At(3, 1), (ViewCell{U'ø', 14, 1, true}));
  EXPECT_EQ(view.At(79, 23).glyph, U'z');
  // Beyond 80x25 the terminal stays blank, and there is no hint.
  EXPECT_EQ(view.At(85, 1), ViewCell{});
  EXPECT_EQ(RowText(view, 29), U"");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(view.cursor->column, 9);
  EXPECT_EQ(view.cursor->row, 11);
}

TEST(TerminalTextView, SmallTerminalShowsThePartAroundTheCursorAndAHint) {
  TextScreen screen;
  screen.GotoXY(1, 20);
  screen.Write("row twenty");
  screen.GotoXY(50, 20);

  const TerminalView view = ViewOfTextScreen(screen, 40, 10);
  // Nine rows of the screen, moved down so that row 20 (the cursor's) is the last.
  EXPECT_EQ(RowText(view, 8), U"");  // columns 11..50 of row 20
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(view.cursor->row, 8);
  EXPECT_EQ(view.cursor->column, 39);
  EXPECT_EQ(RowText(view, 9), U" sonoflet needs an 80x25 terminal; this");
  EXPECT_EQ(view.At(0, 9).background, 7);

  screen.GotoXY(1, 20);
  const TerminalView left = ViewOfTextScreen(screen, 40, 10);
  EXPECT_EQ(RowText(left, 8), U"row twenty");
  EXPECT_EQ(RowText(left, 9), U" sonoflet needs an 80x25 terminal; this");
}

TEST(TerminalTextView, OneRowTerminalHasOnlyTheHint) {
  TextScreen screen;
  const TerminalView view = ViewOfTextScreen(screen, 80, 1);
  EXPECT_EQ(RowText(view, 0), U" sonoflet needs an 80x25 terminal; this one is 80x1");
  EXPECT_FALSE(view.cursor);
  EXPECT_TRUE(ViewOfTextScreen(screen, 0, 0).cells.empty());
}

TEST(TerminalGraphicsView, DrawsPixelsAsBrailleDotsInTheirColour) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  screen.SetBackgroundColour(1);
  // Cell (0,0) covers pixels 0..7 x 0..18; its dots are 4 pixels wide, 4 or 5 high.
  screen.PutPixel(0, 0, 12);   // top-left dot
  screen.PutPixel(7, 18, 12);  // bottom-right dot
  screen.PutPixel(5, 10, 2);   // right column, third row
  // Cell (2,0): three pixels of colour 2 and one of colour 4.
  screen.PutPixel(16, 0, 4);
  screen.PutPixel(17, 0, 2);
  screen.PutPixel(18, 0, 2);
  screen.PutPixel(19, 0, 2);

  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 25);
  EXPECT_EQ(view.At(0, 0), (ViewCell{U'\u2800' + 0x01 + 0x80 + 0x20, 12, 1, false}));
  EXPECT_EQ(view.At(2, 0), (ViewCell{U'\u2801', 2, 1, false}));
  EXPECT_EQ(view.At(1, 0), (ViewCell{U' ', 1, 1, false}));
  EXPECT_FALSE(view.cursor);

  // Colour 0 is the background colour, for texts as for pixels.
  screen.SetColour(0);
  screen.OutTextXY(0, 200, "hid");
  EXPECT_EQ(ViewOfGraphicsScreen(screen, 80, 25).At(0, 10), (ViewCell{U'h', 1, 1, false}));
}

TEST(TerminalGraphicsView, ScalesTheWholeScreenToTheTerminal) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  screen.SetColour(10);
  screen.Line(0, 479, 639, 479);  // the bottom pixel row

  // 40x10 cells: each is 16x48 pixels; the bottom row of dots is dot row 4 of row 9.
  const TerminalView view = ViewOfGraphicsScreen(screen, 40, 10);
  for (int column = 0; column < 40; ++column) {
    EXPECT_EQ(view.At(column, 9).glyph, U'\u2800' + 0x40 + 0x80) << column;
    EXPECT_EQ(view.At(column, 9).foreground, 10);
    EXPECT_EQ(view.At(column, 8).glyph, U' ');
  }
  // A screen smaller than the terminal: every cell still looks at a pixel.
  GraphicsScreen tiny(4, 4, true, BitmapFont());
  ASSERT_TRUE(tiny.Open());
  tiny.PutPixel(3, 3, 5);
  const TerminalView big = ViewOfGraphicsScreen(tiny, 10, 10);
  EXPECT_EQ(big.At(9, 9).foreground, 5);
  EXPECT_EQ(big.At(0, 0).glyph, U' ');
}

TEST(TerminalGraphicsView, WritesTextsAtTheirPlaceInsteadOfTheirPixels) {
  GraphicsScreen screen(640, 480, true, SolidFont());
  ASSERT_TRUE(screen.Open());
  screen.SetColour(14);
  screen.OutTextXY(430, 10, "x   :    42");
  screen.SetColour(11);
  screen.OutTextXY(4, 238, "->");

  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 25);
  EXPECT_EQ(RowText(view, 0), std::u32string(53, U' ') + U"x   :    42");
  EXPECT_EQ(view.At(53, 0), (ViewCell{U'x', 14, 0, false}));
  EXPECT_EQ(view.At(0, 12), (ViewCell{U'-', 11, 0, false}));
  EXPECT_EQ(view.At(1, 12).glyph, U'>');
  // The glyphs' pixels are not drawn as dots as well.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      EXPECT_LT(view.At(column, row).glyph, U'\u2800') << column << "," << row;
    }
  }
}

// The editor's status lines are 10 pixels apart, closer than the rows of an 80x25
// terminal: each still gets a row of its own.
TEST(TerminalGraphicsView, MovesTextsThatWouldOverlapToFreeRows) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  const std::vector<std::string> lines = {"x   :     0", "y   :   0", "Hor.: 1", "Ver.: 1",
                                          "Per.:   200"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    screen.OutTextXY(430, 10 * static_cast<int>(i + 1), lines[i]);
  }
  screen.OutTextXY(4, 20, "->");  // beside them, not in their way

  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 25);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::u32string expected;
    for (char c : lines[i]) expected += static_cast<char32_t>(c);
    std::u32string shown;
    for (int column = 53; column < 53 + static_cast<int>(lines[i].size()); ++column) {
      shown += view.At(column, static_cast<int>(i)).glyph;
    }
    EXPECT_EQ(shown, expected) << i;
  }
  EXPECT_EQ(view.At(0, 1).glyph, U'-');

  // Without a free row a text is left out rather than written over another.
  const TerminalView two_rows = ViewOfGraphicsScreen(screen, 80, 2);
  EXPECT_EQ(RowText(two_rows, 0).substr(53), U"x   :     0");
  EXPECT_EQ(RowText(two_rows, 1).substr(53), U"y   :   0");
}

TEST(TerminalGraphicsView, ClipsTextsAtTheEdges) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  screen.OutTextXY(-16, 0, "abcd");
  screen.OutTextXY(624, 100, "wxyz");
  screen.OutTextXY(700, 200, "gone");
  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 25);
  EXPECT_EQ(RowText(view, 0), U"cd");
  EXPECT_EQ(RowText(view, 5).substr(78), U"wx");
  EXPECT_EQ(RowText(view, 10), U"");
}

TEST(TerminalGraphicsView, ClosedScreenIsBlank) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 25);
  EXPECT_EQ(RowText(view, 0), U"");
}

TEST(TerminalAsciiStandIn, ReplacesWhatAPlainTerminalCannotShow) {
  const std::vector<std::pair<char32_t, char32_t>> cases = {
      {U'a', U'a'}, {U'═', U'-'},      {U'║', U'|'},      {U'╔', U'+'},      {U'█', U'#'},
      {U'ø', U'?'}, {U'\u2800', U' '}, {U'\u2801', U'.'}, {U'\u2807', U'+'}, {U'\u28FF', U'#'},
  };
  for (const auto& [glyph, stand_in] : cases) {
    EXPECT_EQ(AsciiStandIn(glyph), stand_in) << static_cast<uint32_t>(glyph);
  }
}

}  // namespace
}  // namespace sonoflet::terminal
