#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include "platform/line_input.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

TEST(TextScreen, ColoursFollowThePcConsoleRules) {
  TextScreen screen;
  screen.SetBackground(1);
  screen.SetTextColour(15);
  EXPECT_EQ(screen.Attribute(), 0x1F);
  screen.SetBackground(9);  // only modulo 8 counts
  EXPECT_EQ(screen.Attribute(), 0x1F);
  screen.SetTextColour(16 + 14);  // blinking yellow
  EXPECT_EQ(screen.Attribute(), 0x80 | 0x10 | 14);
  screen.SetTextColour(7);
  EXPECT_EQ(screen.Attribute(), 0x17);
  screen.Clear();
  EXPECT_EQ(screen.Cell(80, 25).attribute, 0x17);
  EXPECT_EQ(screen.Cell(80, 25).code, ' ');
}

TEST(TextScreen, WritesWrapAtColumn80AndScrollAtRow25) {
  testing::TestPlatform p;
  p.text.GotoXY(79, 1);
  p.text.Write("abc");
  EXPECT_EQ(p.Row(1).substr(78), "ab");
  EXPECT_EQ(p.Row(2), "c");
  EXPECT_EQ(p.text.CursorColumn(), 2);

  p.text.Clear();
  p.text.WriteLine("first");
  for (int row = 2; row <= 25; ++row) p.text.WriteLine("row " + std::to_string(row));
  // 25 line ends from row 1 scroll the screen once.
  EXPECT_EQ(p.Row(1), "row 2");
  EXPECT_EQ(p.Row(24), "row 25");
  EXPECT_EQ(p.Row(25), "");
  EXPECT_EQ(p.text.CursorRow(), 25);

  p.text.GotoXY(0, 5);  // off the screen: ignored
  EXPECT_EQ(p.text.CursorRow(), 25);
}

TEST(TextScreen, TheLastCellScrollsAsSoonAsItIsWritten) {
  testing::TestPlatform p;
  p.text.GotoXY(1, 25);
  p.text.Write(std::string(80, 'x'));
  EXPECT_EQ(p.Row(24), std::string(80, 'x'));
  EXPECT_EQ(p.Row(25), "");
}

TEST(ReadLine, EchoesDeletesWithBackspaceAndCutsAtTheLimit) {
  testing::TestPlatform p;
  p.text.GotoXY(30, 3);
  p.keyboard.Type("\"abx\" Bksp \"cdef\" F1 Left Enter");
  EXPECT_EQ(ReadLine(p.text, p.keyboard, 5), "abcde");
  EXPECT_EQ(p.Row(3), std::string(29, ' ') + "abcde");
  EXPECT_EQ(p.text.CursorRow(), 4);
  EXPECT_EQ(p.text.CursorColumn(), 1);

  p.keyboard.Type("Bksp \"æøå\" Enter");
  EXPECT_EQ(ReadLine(p.text, p.keyboard, 40), "\x91\x9B\x86");
}

// The cursor shows where typing goes: while a line is read, and still when the keys
// run out there (the program's last screen is the prompt), but not after Enter.
TEST(ReadLine, ShowsTheCursorWhileItWaitsForTheLine) {
  testing::TestPlatform p;
  EXPECT_FALSE(p.text.CursorShown());
  p.keyboard.Type("\"ab\"");
  EXPECT_THROW(ReadLine(p.text, p.keyboard, 40), KeyScriptEnded);
  EXPECT_TRUE(p.text.CursorShown());
  p.keyboard.Type("Enter");
  ReadLine(p.text, p.keyboard, 40);
  EXPECT_FALSE(p.text.CursorShown());
}

}  // namespace
}  // namespace sonoflet
