// Screenshots and text dumps of the headless front end.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::ReadPng;
using testing::RunScript;
using testing::ScratchDirectory;

TEST(Shots, TheTextScreenIs640x400InItsColours) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\n4\n14\n");  // yellow on red
  const auto result = RunScript(dir, "@shot=menu.png Esc", {"--shot=end.png"});
  EXPECT_EQ(result.status, 9);
  const auto menu = ReadPng((dir.path() / "menu.png").string());
  ASSERT_EQ(menu.width, 640);
  ASSERT_EQ(menu.height, 400);
  EXPECT_EQ(menu.At(0, 0), 0xAA0000u);  // the background of an empty cell
  bool yellow = false;
  for (int x = 0; x < 640 && !yellow; ++x) {
    for (int y = 16; y < 32; ++y) yellow = yellow || menu.At(x, y) == 0xFFFF55u;  // row 2
  }
  EXPECT_TRUE(yellow) << "the title is drawn in the text colour";
  const auto end = ReadPng((dir.path() / "end.png").string());
  ASSERT_EQ(end.width, 640);
  EXPECT_EQ(end.At(320, 200), 0x000000u);  // cleared light grey on black when leaving
}

// At a prompt the shot shows the text cursor after the typed text: the two bottom scan
// lines of the cell in the text colour.
TEST(Shots, ThePromptShowsTheTextCursorWhereTheTypingGoes) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\n4\n14\n");  // yellow on red
  const auto result = RunScript(dir, "F1 \"bell\" @shot=typing.png Enter @shot=asked.png");
  EXPECT_EQ(result.status, 250);
  const auto typing = ReadPng((dir.path() / "typing.png").string());
  ASSERT_EQ(typing.width, 640);
  // The name is typed from column 30 of row 3, so the cursor stands in column 34.
  const int left = 33 * 8;
  const int top = 2 * 16;
  for (int x = left; x < left + 8; ++x) {
    EXPECT_EQ(typing.At(x, top + 13), 0xAA0000u) << x;
    EXPECT_EQ(typing.At(x, top + 14), 0xFFFF55u) << x;
    EXPECT_EQ(typing.At(x, top + 15), 0xFFFF55u) << x;
    EXPECT_EQ(typing.At(x + 8, top + 15), 0xAA0000u) << x;
  }
  // After Enter the cursor has moved on to the next question, and left row 3.
  const auto asked = ReadPng((dir.path() / "asked.png").string());
  ASSERT_EQ(asked.width, 640);
  EXPECT_EQ(asked.At(left, top + 15), 0xAA0000u);
}

TEST(Shots, TheGraphicsScreenHasItsSizeAndBackground) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\n1\n15\n9\n12\n11\n1\n");  // light blue graphics background
  const auto result = RunScript(dir, "F3 Enter @shot=wide.png", {"--screen=320x200"});
  EXPECT_EQ(result.status, 250);
  const auto shot = ReadPng((dir.path() / "wide.png").string());
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  EXPECT_EQ(shot.At(319, 199), 0x5555FFu);
}

TEST(Shots, TextDumpsAreTwentyFiveUtf8Lines) {
  ScratchDirectory dir;
  const auto result = RunScript(dir, "F8 F3 \"æble\" @text=typed.txt", {"--text-dump=end.txt"});
  EXPECT_EQ(result.status, 250);
  EXPECT_NE(result.standard_error.find("key script ended"), std::string::npos);
  const std::string typed = dir.Read("typed.txt");
  EXPECT_EQ(std::count(typed.begin(), typed.end(), '\n'), 25);
  EXPECT_NE(typed.find(testing::GoldenScreen("name_prompt.en").Row(3) + " æble\n"),
            std::string::npos);
  EXPECT_EQ(dir.Read("end.txt"), typed);  // written on exit, also when the script ran out
}

}  // namespace
}  // namespace sonoflet
