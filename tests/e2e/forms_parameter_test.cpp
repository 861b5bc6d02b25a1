// Scripted runs of the parameter form (F6): Enter through it, the length rules, saving
// and loading by name, values above 255 and the range check.

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::GoldenScreen;
using testing::MatchesGoldenScreen;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::SplitLines;

constexpr uint16_t kDefaults[19] = {0,   0,   0,   0,   0,   0, 63, 31, 199, 60,
                                    160, 254, 246, 244, 246, 9, 8,  9,  7};

// Builds the 40 bytes expected in a parameter file: twenty 16-bit words, low byte first, with the
// length as word 0 and the defaults as words 1 to 19. The indexes in changes count these words, so
// {19, 300} replaces the last default, 7, and the file ends in 0x2C 0x01.
std::vector<uint8_t> Def(uint16_t length, std::vector<std::pair<int, uint16_t>> changes = {}) {
  uint16_t words[20] = {length};
  std::copy(std::begin(kDefaults), std::end(kDefaults), words + 1);
  for (auto [index, value] : changes) words[index] = value;
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

// A row's label of the form, up to the value in column 27.
std::string Label(const char* form, int row) {
  return GoldenScreen(form).Cells(1, row, 26);
}

TEST(ParameterForm, EnterThroughTheFormKeepsEveryValueAndReturnsToTheMenu) {
  ScratchDirectory dir;
  // Twenty Enters accept the length and the nineteen parameters. F5 at the menu then ends the
  // program with status 0, where Esc would give 9.
  const auto result = RunScript(dir, "F6 @text=form.txt Enter*20 @text=menu.txt F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(1));
  EXPECT_TRUE(MatchesGoldenScreen("parameter_form.da", dir.Read("form.txt")));
  EXPECT_EQ(SplitLines(dir.Read("menu.txt"))[1], GoldenScreen("main_menu.da").Row(2));
}

TEST(ParameterForm, TheLengthIsHeldTo0To150AndShownCut) {
  struct Case {
    const char* answer;
    uint16_t word;      // in the parameter file: the length rounded
    const char* shown;  // on the next visit: the length cut
  };
  // 150 is still accepted, while 150.5 and -3 fall back to 1 and text that is no number gives 0.
  // With 2.75 the file gets 3 but the form shows 2.
  const Case cases[] = {
      {"150", 150, "150"}, {"150.5", 1, "1"}, {"-3", 1, "1"}, {"abc", 0, "0"}, {"2.75", 3, "2"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    const auto result = RunScript(dir, std::string("F8 F6 \"") + c.answer +
                                           "\" Enter Enter*19 F6 @text=form.txt Enter*20 F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    // Read after the second visit, so 2.75 must still be stored as 3 although Enter was pressed on
    // a shown 2.
    EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(c.word)) << c.answer;
    EXPECT_EQ(SplitLines(dir.Read("form.txt"))[1], Label("parameter_form.en", 2) + c.shown)
        << c.answer;
  }
}

TEST(ParameterForm, SavesAndLoadsParameterFilesByName) {
  ScratchDirectory dir;
  // Save the defaults as mine.def, set the balance to 9, load mine.def back.
  auto result = RunScript(dir,
                          "F6 \")mine\" Enter @text=restarted.txt Enter*19 \"9\" Enter "
                          "F6 @text=changed.txt \"(mine\" Enter Enter*20 F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(dir.ReadBytes("mine.def"), Def(1));
  // The balance had been set to 9 before the load, so finding the defaults here shows that
  // mine.def replaced it.
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(1));
  EXPECT_TRUE(MatchesGoldenScreen("parameter_form.da", dir.Read("restarted.txt")));
  // Word n of the file stands on row n + 2 of the form, and SplitLines counts from 0: the balance,
  // word 19, is on row 21 and at index 20.
  EXPECT_EQ(SplitLines(dir.Read("changed.txt"))[20], Label("parameter_form.da", 21) + "9");

  // A file of the user's is shown once loaded; ")" alone saves sonoflet.def.
  dir.WriteBytes("organ.def", Def(5, {{1, 3}, {19, 12}}));
  result = RunScript(dir, "F6 \"(organ\" Enter @text=loaded.txt \")\" Enter Enter*20 Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  const auto loaded = SplitLines(dir.Read("loaded.txt"));
  EXPECT_EQ(loaded[1], Label("parameter_form.da", 2) + "5");
  EXPECT_EQ(loaded[2], Label("parameter_form.da", 3) + "3");
  EXPECT_EQ(loaded[20], Label("parameter_form.da", 21) + "12");
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(5, {{1, 3}, {19, 12}}));
}

TEST(ParameterForm, ValuesAbove255AreKeptAndThePatchTakesTheirLowByte) {
  ScratchDirectory dir;
  const auto result = RunScript(
      dir, "F6 Enter*19 \"300\" Enter F1 \"bell\" Enter Enter Enter Space \"*\" Enter F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(1, {{19, 300}}));
  const auto patch = dir.ReadBytes("bell.pat");
  ASSERT_GT(patch.size(), 275u);
  // 300 is 0x012C, and its low byte 0x2C is 44.
  EXPECT_EQ(patch[275], 44);  // the balance byte
}

TEST(ParameterForm, AValueAbove65535IsAskedForAgain) {
  ScratchDirectory dir;
  // One Enter passes the length, 70000 is refused, 9 answers the same field again and eighteen
  // Enters finish the form. Had the refusal moved on to the next field, the 9 would land in word
  // 2.
  const auto result =
      RunScript(dir, "F8 F6 Enter \"70000\" Enter @text=again.txt \"9\" Enter Enter*18 F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  const auto again = SplitLines(dir.Read("again.txt"));
  ASSERT_EQ(again.size(), 25u);
  EXPECT_EQ(again[2],
            GoldenScreen("parameter_form.en").Cells(1, 3, 26) + "0            Only 0..65535");
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), Def(1, {{1, 9}}));
}

}  // namespace
}  // namespace sonoflet
