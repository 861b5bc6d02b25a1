#include "shell/colour_file.h"

#include <filesystem>

#include "base/errors.h"
#include "scratch_cwd.h"
#include "state/program_state.h"

namespace sonoflet {
namespace {

using ColourFile = testing::InScratchDirectory;

TEST_F(ColourFile, MissingFileGivesTheDefaultsAndDanish) {
  ProgramState state;
  // Values other than the expected ones are set first, so the test shows that the reader
  // overwrites them and does not just leave them alone.
  state.language = Language::kEnglish;
  state.colours.text_colour = 3;
  ReadColourFile(state.colours, state.language, state.surroundings);
  EXPECT_EQ(state.language, Language::kDanish);
  const ColourSettings& c = state.colours;
  // One array holds all seven settings in the order of the file's lines; the scoped enum needs the
  // cast to fit in.
  EXPECT_EQ((std::array<int, 7>{c.unused_first_line, c.text_background, c.text_colour,
                                c.background_colour, c.wave_colour, c.drawing_colour,
                                static_cast<int>(c.plot_style)}),
            (std::array<int, 7>{0, 1, 15, 0, 12, 11, 1}));
}

TEST_F(ColourFile, NumbersMayCarryACommentAfterABlank) {
  // The number ends at the first blank, so "4 red background" gives 4. A $ marks hexadecimal: $0F
  // is 15.
  scratch_.Write("sonoflet.col",
                 "0\r\n4 red background\r\n14 yellow text\r\n$0F\r\n2\r\n3 cyan\r\n"
                 "3\r\nEnglish\r\n");
  ProgramState state;
  ReadColourFile(state.colours, state.language, state.surroundings);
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
  // A line that is missing or not a number gives 0, not the default: the plot style is 0 in the
  // first two rows, where a missing file would give 1. The language must match "English" exactly,
  // so lower case or a trailing blank gives Danish.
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
    ReadColourFile(state.colours, state.language, state.surroundings);
    EXPECT_EQ(state.colours.background_colour, c.background_colour) << c.content;
    EXPECT_EQ(static_cast<int>(state.colours.plot_style), c.plot_style) << c.content;
    EXPECT_EQ(state.language, c.language) << c.content;
  }
}

TEST(LocaleLanguage, EnglishForEnglishLocalesDanishForAllOthers) {
  for (const char* english : {"en", "en_GB.UTF-8", "en_US", "en_DK.UTF-8", "en@quot"}) {
    EXPECT_EQ(LanguageOfLocale(english), Language::kEnglish) << english;
  }
  // The match is case-sensitive and starts at the first character, so "EN_GB" and " en" both fail.
  for (const char* danish : {"", "C", "C.UTF-8", "POSIX", "da_DK.UTF-8", "de_DE", "EN_GB", " en"}) {
    EXPECT_EQ(LanguageOfLocale(danish), Language::kDanish) << danish;
  }
}

// The current directory's file first, then the user's; without either the locale decides,
// and with one its last line does, whatever the locale says.
TEST_F(ColourFile, TheUsersFileAndTheLocaleStandInForAMissingFile) {
  const std::filesystem::path user_file = scratch_.path() / "config" / "sonoflet.col";
  std::filesystem::create_directory(user_file.parent_path());
  const std::string english_file = "0\n1\n2\n0\n12\n11\n1\nEnglish\n";
  const std::string danish_file = "0\n1\n3\n0\n12\n11\n1\nDansk\n";
  const std::string short_file = "0\n1\n4\n";
  struct Case {
    const char* here;  // nullptr: no file in the current directory
    const char* users;
    const char* locale;
    int text_colour;
    Language language;
  };
  const Case cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", 15, Language::kEnglish},
      {nullptr, nullptr, "da_DK.UTF-8", 15, Language::kDanish},
      {nullptr, nullptr, "C", 15, Language::kDanish},
      {nullptr, english_file.c_str(), "C", 2, Language::kEnglish},
      {nullptr, danish_file.c_str(), "en_GB.UTF-8", 3, Language::kDanish},
      {nullptr, short_file.c_str(), "en_GB.UTF-8", 4, Language::kDanish},
      {danish_file.c_str(), english_file.c_str(), "en_GB.UTF-8", 3, Language::kDanish},
      {english_file.c_str(), danish_file.c_str(), "C", 2, Language::kEnglish},
  };
  for (const Case& c : cases) {
    // Files from the row before must go first, or a nullptr row would still find one. Removing a
    // file that is not there is no error.
    std::filesystem::remove(scratch_.path() / "sonoflet.col");
    std::filesystem::remove(user_file);
    if (c.here != nullptr) scratch_.Write("sonoflet.col", c.here);
    if (c.users != nullptr) scratch_.Write("config/sonoflet.col", c.users);
    ProgramState state;
    state.surroundings.locale = c.locale;
    state.surroundings.user_colour_file = user_file.string();
    ReadColourFile(state.colours, state.language, state.surroundings);
    const std::string what =
        std::string(c.here ? "here " : "") + (c.users ? "users " : "") + c.locale;
    EXPECT_EQ(state.colours.text_colour, c.text_colour) << what;
    EXPECT_EQ(state.language, c.language) << what;
  }
}

TEST_F(ColourFile, AValueAbove255IsARangeError) {
  scratch_.Write("sonoflet.col", "0\n1\n256\n");
  ProgramState state;
  try {
    ReadColourFile(state.colours, state.language, state.surroundings);
    // FAIL returns from the test and does not throw RunTimeError, so the handler below cannot hide
    // it.
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.status(), 201);
  }
}

}  // namespace
}  // namespace sonoflet
