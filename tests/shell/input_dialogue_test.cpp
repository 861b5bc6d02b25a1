/*
 * Checks the line that names the input files, first through the parser alone and then through the
 * dialogue that prompts for it. EnterInputNames fills state.input from the typed line, and its
 * answer tells the caller whether to load, return to the menu or ask for the name again. The keys
 * are queued before the call, since the dialogue reads them while it runs.
 */
#include "shell/input_dialogue.h"

#include <gtest/gtest.h>

#include "state/program_state.h"
#include "support/golden.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

struct LineCase {
  const char* line;
  const char* name1;
  const char* name2;
  CombineMode mode;
  Real weight;  // the mixing weight, 50 unless mixing with another
  uint16_t repeat;
};

constexpr CombineMode kMix = CombineMode::kMix;

TEST(ParseInputLine, MarksNamesCombinationAndRepeat) {
  // Marks act as numbers: + is 200, > is 300 and < is 400. That is why "wave2+" becomes the name
  // "wave2200", and "<>" becomes 400300, which like 150 belongs to no mode and gives kLeaveOut.
  // Numbers from -100 to 100 are mixing weights. A lone "-" as the second name repeats the first.
  // In "a  b" the second name is empty, so "b" lands in the weight's place and gives 0.
  const LineCase cases[] = {
      {"wave", "wave", "", kMix, 50, 1},
      {"wave wave2", "wave", "wave2", kMix, 50, 1},
      {"wave wave2 100", "wave", "wave2", kMix, 100, 1},
      {"wave wave2 -100", "wave", "wave2", kMix, -100, 1},
      {"wave wave2 +", "wave", "wave2", CombineMode::kAppend, 50, 1},
      {"wave wave2+", "wave", "wave2200", kMix, 50, 1},  // the mark is part of the name
      {"wave wave2 >", "wave", "wave2", CombineMode::kVolume, 50, 1},
      {"wave wave2 <", "wave", "wave2", CombineMode::kAbsoluteVolume, 50, 1},
      {"wave wave2 + +", "wave", "wave2", CombineMode::kAppend, 50, 1},  // the first "+" only
      {"wave wave2 200", "wave", "wave2", CombineMode::kAppend, 50, 1},  // a mark's number
      {"wave wave2 300 2", "wave", "wave2", CombineMode::kVolume, 50, 2},
      {"wave wave2 150", "wave", "wave2", CombineMode::kLeaveOut, 50, 1},
      {"wave wave2 <>", "wave", "wave2", CombineMode::kLeaveOut, 50, 1},  // 400300
      {"wave - 30", "wave", "wave", kMix, 30, 1},
      {"-", "sonoflet", "", kMix, 50, 1},
      {"wave ", "wave", "", kMix, 50, 1},  // one trailing blank goes
      {"a  b", "a", "", kMix, 0, 1},       // a second blank makes an empty name
      {"a b 12.5 3", "a", "b", kMix, 12.5, 3},
      {"a b 50 3 9", "a", "b", kMix, 50, 3},
      {"a b x 3", "a", "b", kMix, 0, 3},  // not a number gives 0
      {"a b 50 65535", "a", "b", kMix, 50, 65535},
      {"a b 50 0", "a", "b", kMix, 50, 1},  // repeat numbers outside 1..65,535 count as 1
      {"a b 50 -2", "a", "b", kMix, 50, 1},
      {"a b 50 65536", "a", "b", kMix, 50, 1},
      {"a b 50 x", "a", "b", kMix, 50, 1},
  };
  for (const auto& c : cases) {
    const InputNames input = ParseInputLine(c.line);
    EXPECT_EQ(input.input_name1, c.name1) << c.line;
    EXPECT_EQ(input.input_name2, c.name2) << c.line;
    EXPECT_EQ(input.combination.mode, c.mode) << c.line;
    // Exact comparison works because the weights, 12.5 included, have exact binary forms.
    EXPECT_EQ(input.combination.mix_weight, c.weight) << c.line;
    EXPECT_EQ(input.repeat_count, c.repeat) << c.line;
  }
}

TEST(EnterInputNames, ShowsTheHelpInBothLanguagesAndReadsTheLine) {
  for (const Language language : {Language::kEnglish, Language::kDanish}) {
    // A new platform for each language starts with its own screen and keys, so the first turn
    // cannot leave text behind for the second.
    testing::TestPlatform test;
    ProgramState state;
    state.language = language;
    // The output name must differ from the typed "a", or the dialogue would refuse the line as the
    // same file.
    state.patch.patch_name = "out";
    test.keyboard.Type("\"a b 20\" Enter");
    EXPECT_EQ(EnterInputNames(state.input, state.patch, state.language, test.platform),
              InputAnswer::kLoad);
    EXPECT_EQ(state.input.input_name2, "b");
    EXPECT_EQ(state.input.combination.mix_weight, 20);
    // The help block and the label as the golden screen shows them, the answer from
    // column 30.
    const testing::GoldenScreen golden(language == Language::kEnglish ? "input_names.en"
                                                                      : "input_names.da");
    // The first 29 cells come from the golden screen and the typed answer is added after them, so
    // an answer in the golden file itself plays no part.
    EXPECT_EQ(test.Row(6), golden.Cells(1, 6, 29) + "a b 20");
    for (int row = 15; row <= 19; ++row) EXPECT_EQ(test.Row(row), golden.Row(row)) << row;
  }
}

TEST(EnterInputNames, DefaultMenuAndSameFile) {
  struct Case {
    const char* keys;
    InputAnswer answer;
    const char* name1;
  };
  // "OUT" is refused against "out", so case does not count, yet the name is still stored. "out2"
  // loads, so the whole name is compared and not just its beginning. "*" leaves the name empty.
  const Case cases[] = {
      {"Enter", InputAnswer::kLoad, "bell"},  // the last F1..F3 patch
      {"\"*\" Enter", InputAnswer::kBackToMenu, ""},
      {"\"OUT\" Enter", InputAnswer::kBackToNamePrompt, "OUT"},  // the output file itself
      {"\"out2\" Enter", InputAnswer::kLoad, "out2"},
  };
  for (const auto& c : cases) {
    testing::TestPlatform test;
    ProgramState state;
    state.patch.patch_name = "out";
    state.patch.last_patch_name = "bell";
    test.keyboard.Type(c.keys);
    EXPECT_EQ(EnterInputNames(state.input, state.patch, state.language, test.platform), c.answer)
        << c.keys;
    EXPECT_EQ(state.input.input_name1, c.name1) << c.keys;
  }
}

}  // namespace
}  // namespace sonoflet
