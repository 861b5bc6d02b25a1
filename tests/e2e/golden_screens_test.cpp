// The text screens of the menu, the name prompts, the dialogues, the parameter form and
// the help viewer, each as the program shows it when it first waits there, compared
// cell for cell with its golden file in both languages. The other tests take the
// program's texts from these files (SONOFLET_UPDATE_GOLDEN=1 writes them from the
// program, see tests/golden/README).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::ProducesGoldenScreen;
using testing::RunScript;
using testing::ScratchDirectory;

struct GoldenRun {
  const char* screen;  // the golden file's name without language and extension
  const char* keys;    // from the menu to the screen, which is dumped at the next key wait
};

// Every run finds both help files here, whatever the data directory holds, so the
// menu has its F7 row; the help pages are a line and a page break.
const GoldenRun kRuns[] = {
    {"main_menu", ""},
    {"name_prompt", "F1"},
    {"name_prompt_user", "F4"},
    {"basic_shapes_asymmetry", "F1 Enter"},
    {"basic_shapes_power", "F1 Enter Enter"},
    {"input_names", "F4 Enter"},
    {"overtones_overtone", "F2 Enter"},
    {"overtones_factor", "F2 Enter \"1\" Enter"},
    {"overtones_offset", "F2 Enter \"1\" Enter Enter"},
    {"overtones_power", "F2 Enter \"1\" Enter Enter Enter"},
    {"parameter_form", "F6"},
    {"help_prompt", "F7"},
};

TEST(GoldenScreens, EachScreenInBothLanguagesAsItsGoldenFile) {
  for (const GoldenRun& run : kRuns) {
    for (const bool english : {false, true}) {
      const std::string name = std::string(run.screen) + (english ? ".en" : ".da");
      SCOPED_TRACE(name);
      ScratchDirectory dir;
      dir.Write("sonoflet.txt", "hjælp\n\f\nslut\n");
      dir.Write("sonoflet.eng", "help\n\f\nend\n");
      const auto result =
          RunScript(dir, std::string(english ? "F8 " : "") + run.keys, {"--text-dump=screen.txt"});
      EXPECT_EQ(result.status, 250) << result.standard_error;
      EXPECT_TRUE(ProducesGoldenScreen(name, dir.Read("screen.txt")));
    }
  }
}

}  // namespace
}  // namespace sonoflet
