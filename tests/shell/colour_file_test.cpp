#include "shell/colour_file.h"

#include "base/errors.h"
#include "scratch_cwd.h"
#include "state/program_state.h"

namespace sonoflet {
namespace {

using ColourFile = testing::InScratchDirectory;

TEST_F(ColourFile, MissingFileGivesTheDefaultsAndDanish) {
  ProgramState state;
  state.language = Language::kEnglish;
  state.colours.text_colour = 3;
  ReadColourFile(state.colours, state.language);
  EXPECT_EQ(state.language, Language::kDanish);
  const ColourSettings& c = state.colours;
  EXPECT_EQ((std::array<int, 7>{c.unused_first_line, c.text_background, c.text_colour,
                                c.background_colour, c.wave_colour, c.drawing_colour,
                                static_cast<int>(c.plot_style)}),
            (std::array<int, 7>{0, 1, 15, 0, 12, 11, 1}));
}

TEST_F(ColourFile, NumbersMayCarryACommentAfterABlank) {
  scratch_.Write("sonoflet.col",
                 "0\r\n4 red background\r\n14 yellow text\r\n$0F\r\n2\r\n3 cyan\r\n"
                 "3\r\nEnglish\r\n");
  ProgramState state;
  ReadColourFile(state.colours, state.language);
  EXPECT_EQ(state.colours.text_background, 4);
  EXPECT_EQ(state.colours.text_colour, 14);
  EXPECT_EQ(state.colours.background_colour, 15);
  EXPECT_EQ(state.colours.wave_colour, 2);
  EXPECT_EQ(state.colours.drawing_colour, 3);
  EXPECT_EQ(state.colours.plot_style, PlotStyle::kBars);
  EXPECT_EQ(state.language, Language::kEnglish);
}

TEST_F(ColourFile, ShortFilesAndOddLinesGiveZeroAndDanish) {
  struct Case {
    const char* content;
    int background_colour;
    int plot_style;
    Language language;
  };
  const Case cases[] = {
      {"0\n1\n15\n", 0, 0, Language::kDanish},  // lines 4..8 missing
      {"0\n1\n15\n7\n12\n11\nbars\nenglish\n", 7, 0, Language::kDanish},
      {"0\n1\n15\n7\n12\n11\n2\nEnglish \n", 7, 2, Language::kDanish},
      {"0\n1\n15\n 7\n12\n11\n2\nDansk\n", 0, 2, Language::kDanish},  // a leading blank cuts all
      {"0\n1\n15\n7\n12\n11\n2\nEnglish\n", 7, 2, Language::kEnglish},
  };
  for (const auto& c : cases) {
    scratch_.Write("sonoflet.col", c.content);
    ProgramState state;
    ReadColourFile(state.colours, state.language);
    EXPECT_EQ(state.colours.background_colour, c.background_colour) << c.content;
    EXPECT_EQ(static_cast<int>(state.colours.plot_style), c.plot_style) << c.content;
    EXPECT_EQ(state.language, c.language) << c.content;
  }
}

TEST_F(ColourFile, AValueAbove255IsARangeError) {
  scratch_.Write("sonoflet.col", "0\n1\n256\n");
  ProgramState state;
  try {
    ReadColourFile(state.colours, state.language);
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.status(), 201);
  }
}

}  // namespace
}  // namespace sonoflet
