#include "platform/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "platform/graphics_screen.h"
#include "platform/text_screen.h"
#include "support/golden.h"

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
  EXPECT_EQ(RowText(view, 9), U" sonoflet needs an 80x24 terminal; this");
  EXPECT_EQ(view.At(0, 9).background, 7);

  screen.GotoXY(1, 20);
  const TerminalView left = ViewOfTextScreen(screen, 40, 10);
  EXPECT_EQ(RowText(left, 8), U"row twenty");
  EXPECT_EQ(RowText(left, 9), U" sonoflet needs an 80x24 terminal; this");
}

TEST(TerminalTextView, OneRowTerminalHasOnlyTheHint) {
  TextScreen screen;
  const TerminalView view = ViewOfTextScreen(screen, 80, 1);
  EXPECT_EQ(RowText(view, 0), U" sonoflet needs an 80x24 terminal; this one is 80x1");
  EXPECT_FALSE(view.cursor);
  EXPECT_TRUE(ViewOfTextScreen(screen, 0, 0).cells.empty());
}

// 80x24, the size most terminals open at, shows all 25 rows that have something on
// them: the lowest empty row is left out.
TEST(TerminalTextView, TwentyFourRowsLeaveOutTheLowestEmptyRow) {
  TextScreen screen;
  screen.GotoXY(1, 1);
  screen.Write("top");
  screen.GotoXY(2, 25);
  screen.Write("The chosen (over)tone could be raised to a power.");
  screen.GotoXY(10, 1);

  const TerminalView view = ViewOfTextScreen(screen, 80, 24);
  EXPECT_EQ(RowText(view, 0), U"top");
  EXPECT_EQ(RowText(view, 23), U" The chosen (over)tone could be raised to a power.");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (CursorPosition{9, 0}));
  // The cells stand for the screen's rows as they are: the last one for row 25.
  EXPECT_EQ(PixelOfCell(view, 2, 23), (PixelPoint{20, 24 * 16 + 8}));
  EXPECT_EQ(PixelOfCell(view, 2, 22), (PixelPoint{20, 22 * 16 + 8}));

  // The cursor's row stays, even when it is the lowest empty one; rows below the one
  // left out move up, and so does the cursor among them.
  screen.GotoXY(5, 24);
  const TerminalView on_empty = ViewOfTextScreen(screen, 80, 24);
  EXPECT_EQ(RowText(on_empty, 23), U" The chosen (over)tone could be raised to a power.");
  EXPECT_EQ(*on_empty.cursor, (CursorPosition{4, 22}));
  screen.GotoXY(5, 25);
  EXPECT_EQ(*ViewOfTextScreen(screen, 80, 24).cursor, (CursorPosition{4, 23}));

  // Without an empty row it is one row short: the hint says so.
  for (int row = 1; row <= 25; ++row) {
    screen.GotoXY(1, row);
    screen.Write("x");
  }
  const TerminalView full = ViewOfTextScreen(screen, 80, 24);
  EXPECT_EQ(RowText(full, 23), U" sonoflet needs an 80x24 terminal; this one is 80x24");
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

  // 80x30 cells: each is 8x16 pixels; the bottom row of dots is dot row 4 of row 29.
  const TerminalView view = ViewOfGraphicsScreen(screen, 80, 30);
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(view.At(column, 29).glyph, U'\u2800' + 0x40 + 0x80) << column;
    EXPECT_EQ(view.At(column, 29).foreground, 10);
    EXPECT_EQ(view.At(column, 28).glyph, U' ');
  }
  // A screen smaller than the terminal: every cell still looks at a pixel.
  GraphicsScreen tiny(4, 4, true, BitmapFont());
  ASSERT_TRUE(tiny.Open());
  tiny.PutPixel(3, 3, 5);
  const TerminalView big = ViewOfGraphicsScreen(tiny, 80, 24);
  EXPECT_EQ(big.At(79, 23).foreground, 5);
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
  // (Three rows: the last one holds the hint that the terminal is too small.)
  const TerminalView two_rows = ViewOfGraphicsScreen(screen, 80, 3);
  EXPECT_EQ(RowText(two_rows, 0).substr(53), U"x   :     0");
  EXPECT_EQ(RowText(two_rows, 1).substr(53), U"y   :   0");
}

// The editor's panel as the program draws it: the status lines and the key help of a
// golden file, over a wave and beside the level marker.
GraphicsScreen EditorScreen(const std::string& key_help) {
  GraphicsScreen screen(640, 480, true, SolidFont());
  EXPECT_TRUE(screen.Open());
  screen.SetColour(12);
  screen.Line(22, 100, 420, 380);
  screen.SetColour(11);
  screen.OutTextXY(4, 238, "->");
  for (const std::string& name : {std::string("editor_status"), key_help}) {
    for (const testing::GraphicsText& text : testing::GoldenGraphicsTexts(name)) {
      screen.OutTextXY(text.x, text.y, Utf8ToCp865(text.text));
    }
  }
  return screen;
}

std::u32string Utf32(std::string_view utf8) {
  std::u32string text;
  for (char c : Utf8ToCp865(utf8)) text += Cp865ToUnicode(static_cast<uint8_t>(c));
  return text;
}

// The column of the row where `text` stands whole, or -1.
int ColumnOf(const TerminalView& view, std::u32string_view text) {
  for (int row = 0; row < view.rows; ++row) {
    std::u32string line;
    for (int column = 0; column < view.columns; ++column) line += view.At(column, row).glyph;
    const auto at = line.find(text);
    if (at != std::u32string::npos) return static_cast<int>(at);
  }
  return -1;
}

// At 80x25 and 80x24 the panel's 39 texts do not fit at their places: they stand in
// columns beside the wave, every one whole, and the wave keeps the rest of the width.
TEST(TerminalGraphicsView, SmallTerminalsShowTheWholeEditorPanelBesideTheWave) {
  constexpr std::u32string_view kTabLine = U"TAB 1-3x: SH/CTRL/ALT+";
  for (const std::string language : {"en", "da"}) {
    const GraphicsScreen screen = EditorScreen("editor_key_help." + language);
    for (const int rows : {25, 24}) {
      SCOPED_TRACE(language + " 80x" + std::to_string(rows));
      const TerminalView view = ViewOfGraphicsScreen(screen, 80, rows, "TAB 1-3x: SH/CTRL/ALT+");
      // The wave's cells end where the first panel column begins.
      const int panel_left = ColumnOf(view, U"x   :   223");
      ASSERT_GE(panel_left, 25);
      for (const std::string& name :
           {std::string("editor_status"), "editor_key_help." + language}) {
        for (const testing::GraphicsText& text : testing::GoldenGraphicsTexts(name)) {
          EXPECT_GE(ColumnOf(view, Utf32(text.text)), panel_left) << text.text;
        }
      }
      EXPECT_GT(ColumnOf(view, kTabLine), panel_left);
      bool marker = false;
      for (int row = 0; row < rows; ++row) {
        marker = marker || (view.At(0, row).glyph == U'-' && view.At(1, row).glyph == U'>');
      }
      EXPECT_TRUE(marker);
      bool braille_left = false;
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 80; ++column) {
          const bool braille = view.At(column, row).glyph > U'\u2800';
          if (column >= panel_left - 1) {
            EXPECT_FALSE(braille) << column << "," << row;
          }
          braille_left = braille_left || braille;
        }
      }
      EXPECT_TRUE(braille_left);
      // The wave's cells stand for its pixels left of the panel; the panel's for none.
      const auto middle = PixelOfCell(view, panel_left / 2, rows / 2);
      ASSERT_TRUE(middle);
      EXPECT_NEAR(middle->x, 215, 20);
      EXPECT_NEAR(middle->y, 240, 20);
      EXPECT_FALSE(PixelOfCell(view, panel_left + 2, 3));
    }
  }
}

// Where the texts fit at their places (120x50), they stand there, the extra line below
// them, and the whole terminal shows the screen.
TEST(TerminalGraphicsView, LargeTerminalsKeepThePanelAtItsPlace) {
  const GraphicsScreen screen = EditorScreen("editor_key_help.en");
  const TerminalView view = ViewOfGraphicsScreen(screen, 120, 50, "TAB 1-3x: SH/CTRL/ALT+");
  for (const std::string name : {"editor_status", "editor_key_help.en"}) {
    for (const testing::GraphicsText& text : testing::GoldenGraphicsTexts(name)) {
      EXPECT_EQ(ColumnOf(view, Utf32(text.text)), 430 * 120 / 640) << text.text;
    }
  }
  // The extra line below the panel's last text.
  EXPECT_EQ(ColumnOf(view, U"TAB 1-3x: SH/CTRL/ALT+"), 80);
  EXPECT_EQ(PixelOfCell(view, 119, 49), (PixelPoint{637, 475}));
}

// Below 80x24 the graphics screen says so on the last row, as the text screen does.
TEST(TerminalGraphicsView, TooSmallTerminalHasTheHint) {
  const GraphicsScreen screen = EditorScreen("editor_key_help.en");
  const TerminalView view = ViewOfGraphicsScreen(screen, 70, 20);
  EXPECT_EQ(RowText(view, 19), U" sonoflet needs an 80x24 terminal; this one is 70x20");
  EXPECT_FALSE(PixelOfCell(view, 3, 19));
  EXPECT_TRUE(PixelOfCell(view, 3, 18));
}

TEST(TerminalGraphicsView, ImageLeavesBlankCellsThatStandForItsPixels) {
  GraphicsScreen screen(640, 480, true, BitmapFont());
  ASSERT_TRUE(screen.Open());
  screen.SetBackgroundColour(1);
  screen.OutTextXY(0, 0, "gone");
  const TerminalView view = ViewUnderImage(screen, 100, 40, 80, 30);
  EXPECT_EQ(RowText(view, 0), U"");
  EXPECT_EQ(view.At(90, 35), (ViewCell{U' ', 1, 1, false}));
  EXPECT_EQ(PixelOfCell(view, 0, 0), (PixelPoint{4, 8}));
  EXPECT_EQ(PixelOfCell(view, 79, 29), (PixelPoint{636, 472}));
  EXPECT_FALSE(PixelOfCell(view, 80, 0));
  // Under the editor's panel, the row below the image holds the extra line.
  screen.SetColour(14);
  screen.OutTextXY(430, 10, "x   :   100");
  const TerminalView editor = ViewUnderImage(screen, 100, 40, 80, 30, "extra");
  EXPECT_EQ(RowText(editor, 30), std::u32string(53, U' ') + U"extra");
  EXPECT_EQ(editor.At(53, 30), (ViewCell{U'e', 14, 1, false}));
  EXPECT_EQ(RowText(ViewUnderImage(screen, 100, 30, 80, 30, "extra"), 29), U"");
}

TEST(TerminalView, NoteStandsAtTheRightEndOfTheLastRow) {
  TextScreen screen;
  TerminalView view = ViewOfTextScreen(screen, 80, 25);
  OverlayNote(view, "Tab: Ctrl+");
  EXPECT_EQ(RowText(view, 24), std::u32string(70, U' ') + U"Tab: Ctrl+");
  EXPECT_EQ(view.At(79, 24), (ViewCell{U'+', 0, 7, false}));
}

// A terminal that cannot show a letter gets it in letters it can show, and the row
// keeps its length and its columns where blanks allow.
TEST(TerminalView, CharacterSetWithoutTheLettersSpellsThemOut) {
  const auto ascii_only = [](char32_t glyph) { return glyph < 128; };
  struct Case {
    std::u32string_view row;
    std::u32string_view shown;
  };
  constexpr Case kCases[] = {
      {U"  <F7>  Læs hjælpefil.", U"  <F7>  Laes hjaelpefil."},
      {U"Sæt  :   12", U"Saet :   12"},
      {U"ÆBLE Æble Ø", U"AEBLE Aeble Oe"},
      {U"å ø", U"aa oe"},
      {U"Grüße é ç ñ", U"Gruesse e c n"},
      {U"═║╔ ⠿ €", U"-|+ # ?"},
  };
  for (const Case& c : kCases) {
    TerminalView view(16, 1);
    for (std::size_t i = 0; i < c.row.size() && i < 16; ++i) {
      view.At(static_cast<int>(i), 0).glyph = c.row[i];
    }
    const TerminalView shown = ForCharacterSet(view, ascii_only);
    std::u32string expected(c.shown.substr(0, 16));
    expected.erase(expected.find_last_not_of(U' ') + 1);
    EXPECT_EQ(RowText(shown, 0), expected) << std::string(c.row.begin(), c.row.end());
  }
  // The cursor moves with the letters before it; a terminal that shows them all gets
  // the view as it is.
  TextScreen screen;
  screen.GotoXY(1, 1);
  screen.Write(Utf8ToCp865("Tryk en tast for at fortsætte..."));
  const TerminalView view = ViewOfTextScreen(screen, 80, 25);
  const TerminalView shown = ForCharacterSet(view, ascii_only);
  EXPECT_EQ(RowText(shown, 0), U"Tryk en tast for at fortsaette...");
  EXPECT_EQ(shown.cursor->column, view.cursor->column + 1);
  const TerminalView same = ForCharacterSet(view, [](char32_t) { return true; });
  EXPECT_EQ(same.cells, view.cells);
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
