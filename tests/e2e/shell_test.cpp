// Scripted runs of the program's shell: the menu, the name prompt, the last-patch
// file, the command line and the parameter file, the exit statuses.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::GoldenScreen;
using testing::MatchesGoldenScreen;
using testing::ParameterFileBytes;
using testing::RunScript;
using testing::RunSonoflet;
using testing::ScratchDirectory;
using testing::SplitLines;

// The menu in its golden form in both languages; whether F7 is offered depends on the
// help file (installed ones count too), and the last two entries follow it.
TEST(MainMenu, ShowsTheMenuInDanishAndAfterF8InEnglish) {
  ScratchDirectory dir;
  const auto result = RunScript(dir, "@text=danish.txt F8 @text=english.txt Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  for (const auto& [dump, golden_name] :
       {std::pair{"danish.txt", "main_menu.da"}, std::pair{"english.txt", "main_menu.en"}}) {
    SCOPED_TRACE(dump);
    auto shown = SplitLines(dir.Read(dump));
    ASSERT_EQ(shown.size(), 25u);
    auto golden = GoldenScreen(golden_name).Rows();
    if (shown[15] != golden[15]) golden.erase(golden.begin() + 14, golden.begin() + 16);
    golden.resize(25);
    EXPECT_EQ(shown, golden);
  }
}

// Without a colour file the locale chooses the language; a colour file, in the current
// folder or in the user's configuration folder, decides with its last line.
TEST(MainMenu, TheLanguageFollowsTheLocaleUnlessAColourFileSaysOtherwise) {
  const std::string english_file = "0\n1\n15\n0\n12\n11\n1\nEnglish\n";
  const std::string danish_file = "0\n1\n15\n0\n12\n11\n1\nDansk\n";
  struct Case {
    const char* lang;
    std::string here;    // empty: no colour file in the current folder
    std::string config;  // empty: none under XDG_CONFIG_HOME
    bool english;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", "", "", true},
      {"da_DK.UTF-8", "", "", false},
      {"C", "", "", false},
      {"en_GB.UTF-8", danish_file, "", false},
      {"C", english_file, "", true},
      {"da_DK.UTF-8", "", english_file, true},
      {"en_GB.UTF-8", "", danish_file, false},
      {"C", danish_file, english_file, false},  // the current folder's file comes first
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    ScratchDirectory config;
    if (!c.here.empty()) dir.Write("sonoflet.col", c.here);
    if (!c.config.empty()) {
      std::filesystem::create_directory(config.path() / "sonoflet");
      config.Write("sonoflet/sonoflet.col", c.config);
    }
    const auto result =
        RunSonoflet(dir, {"--ui=headless", "--keys=@text=menu.txt Esc"},
                    {.environment = {"LC_ALL", "LC_MESSAGES", std::string("LANG=") + c.lang,
                                     "XDG_CONFIG_HOME=" + config.path().string()}});
    EXPECT_EQ(result.status, 9) << result.standard_error;
    const auto menu = SplitLines(dir.Read("menu.txt"));
    ASSERT_EQ(menu.size(), 25u);
    const char* expected =
        c.english ? "  <F2>  Sine modulation with multiple overtones."
                  : "  <F2>  Sinusmodulation med akkumulerede overtoner og afledninger.";
    EXPECT_EQ(menu[5], expected) << c.lang << (c.here.empty() ? "" : ", a file here")
                                 << (c.config.empty() ? "" : ", a file in the user's folder");
  }
}

TEST(MainMenu, F5AndEscapeWriteTheParameterFileAndEndWithZeroAndNine) {
  ScratchDirectory dir;
  auto result = RunScript(dir, "F5", {"--text-dump=end.txt"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), ParameterFileBytes(1));
  EXPECT_EQ(dir.Read("end.txt"), std::string(25, '\n'));  // cleared on leaving
  EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
  result = RunScript(dir, "\"x\" \"5\"");  // other keys are ignored; '5' acts as F5
  EXPECT_EQ(result.status, 0);
  result = RunScript(dir, "Esc", {"2.5"});
  EXPECT_EQ(result.status, 9);
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), ParameterFileBytes(2));
}

TEST(MainMenu, PlainCharactersSemicolonToBActAsF1ToF8) {
  ScratchDirectory dir;
  // '>' acts as F4 (the user-defined patch) and asks for the output name.
  const auto result = RunScript(dir, "\">\" @text=prompt.txt \"*\" Enter \"B\" @text=menu.txt Esc");
  EXPECT_EQ(result.status, 9);
  EXPECT_TRUE(MatchesGoldenScreen("name_prompt_user.da", dir.Read("prompt.txt")));
  EXPECT_EQ(SplitLines(dir.Read("menu.txt"))[3], GoldenScreen("main_menu.en").Row(4));
}

// A click on a line of the menu chooses it (rows of 16 pixels); the wheel, and clicks
// between the lines, do nothing there.
TEST(MainMenu, AClickOnALineChoosesIt) {
  ScratchDirectory dir;
  const auto result = RunScript(dir,
                                "@click=300,100 WheelDown @click=300,120 @text=prompt.txt "
                                "\"*\" Enter @click=8,200 @click=8,190");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_TRUE(MatchesGoldenScreen("name_prompt.da", dir.Read("prompt.txt")));
}

TEST(NamePrompt, AnEmptyAnswerMakesTheDefaultPatchAndStarReturnsToTheMenu) {
  ScratchDirectory dir;
  const auto result =
      RunScript(dir, "F3 @text=prompt.txt Enter Space \"*\" Enter @text=menu.txt Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_TRUE(MatchesGoldenScreen("name_prompt.da", dir.Read("prompt.txt")));
  EXPECT_TRUE(dir.Exists("sonoflet.pat"));
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 sonoflet\r\n");
  EXPECT_EQ(SplitLines(dir.Read("menu.txt"))[1], GoldenScreen("main_menu.da").Row(2));
}

TEST(NamePrompt, TheLastPatchFileNamesEachAcceptedPatchAndStarLeavesItAlone) {
  ScratchDirectory dir;
  auto result =
      RunScript(dir, "F8 F3 \"bell 261.63\" Enter Space @text=prompt.txt \"*\" Enter Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 bell\r\n");
  EXPECT_TRUE(dir.Exists("bell.pat"));
  EXPECT_TRUE(MatchesGoldenScreen("name_prompt.en", dir.Read("prompt.txt")));

  result = RunScript(dir, "F3 \"*\" Enter Esc");
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 bell\r\n");

  result = RunScript(dir, "F3 \"dæmpet\" Enter Space \"*\" Enter Esc");
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 d\x91mpet\r\n");  // CP865 in the file
  EXPECT_TRUE(dir.Exists("dæmpet.pat"));                   // UTF-8 on the file system
}

TEST(Runs, AMissingInputPatchKeepsAnOldFileOfTheOutputName) {
  ScratchDirectory dir;
  dir.Write("out.pat", "an earlier patch");
  const auto result = RunScript(dir, "F4 \"out\" Enter \"absent\" Enter \"*\" Enter Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(dir.Read("out.pat"), "an earlier patch");
  EXPECT_FALSE(dir.Exists("sonoflet.cfg"));  // it names only patches that were made
}

TEST(ExitStatus, EachWayOfEndingHasItsStatus) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;  // part of standard error
  };
  const Case cases[] = {
      {{"--ui=headless", "--no-graphics", "--keys=F3 Enter"}, 1, "raphics"},
      {{"--ui=headless", "--keys=F1"}, 250, "key script ended"},
      {{"--ui=headless", "--keys=Esc", "1", "70000"}, 201, "Runtime error 201"},
      {{"--ui=headless", "--keys=Esc", "1", "-1"}, 201, "Runtime error 201"},
      {{"--ui=headless", "--keys=Esc", "70000"}, 201, "Runtime error 201"},
      {{"--ui=headless", "--keys=F13"}, 64, "unknown key 'F13'"},
      {{"--ui=headless", "--keys=\"open"}, 64, "not closed"},
      {{"--bogus"}, 64, "unknown option"},
      {{"--screen=huge"}, 64, "--screen"},
      {{"--ui=headless", "--keys-file=absent.keys"}, 64, "absent.keys"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    const auto result = RunSonoflet(dir, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments.back();
    EXPECT_NE(result.standard_error.find(c.message), std::string::npos)
        << c.arguments.back() << ": " << result.standard_error;
    if (c.status == 64) {
      EXPECT_FALSE(dir.Exists("sonoflet.def"));
    }
  }
}

TEST(ExitStatus, DashHAlonePrintsTheUsageAndWritesNothing) {
  ScratchDirectory dir;
  const auto result = RunSonoflet(dir, {"-h"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output.rfind("usage: sonoflet", 0), 0u) << result.standard_output;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExitStatus, AShortParameterFileIsAReadError) {
  ScratchDirectory dir;
  auto bytes = ParameterFileBytes(1);
  bytes.resize(20);
  dir.WriteBytes("short.def", bytes);
  const auto result = RunSonoflet(dir, {"--ui=headless", "--keys=Esc", "(short"});
  EXPECT_EQ(result.status, 100);
  EXPECT_NE(result.standard_error.find("Runtime error 100"), std::string::npos);
}

TEST(CommandLine, AParameterFileIsReadAtStartAndWrittenBackAtTheEnd) {
  ScratchDirectory dir;
  auto bank = ParameterFileBytes(7);
  bank[38] = 42;  // balance
  dir.WriteBytes("bank.def", bank);
  auto result = RunSonoflet(dir, {"--ui=headless", "--keys=F5", "(bank", ")"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.ReadBytes("bank.def"), bank);
  EXPECT_FALSE(dir.Exists("sonoflet.def"));

  result = RunSonoflet(dir, {"--ui=headless", "--keys=F5", "(bank", ")copy"});
  EXPECT_EQ(dir.ReadBytes("copy.def"), bank);

  result = RunSonoflet(dir, {"--ui=headless", "--keys=F5", "(bank"});
  EXPECT_EQ(dir.ReadBytes("sonoflet.def"), bank);

  result = RunSonoflet(dir, {"--ui=headless", "--keys=F5", "4", ")num"});
  auto expected = ParameterFileBytes(4);
  expected[2] = 0;  // ")num" is not a number: vibrato 1 becomes 0
  EXPECT_EQ(dir.ReadBytes("num.def"), expected);

  std::vector<std::string> many = {"--ui=headless", "--keys=F5"};
  for (int k = 1; k <= 22; ++k) many.push_back(std::to_string(k));
  result = RunSonoflet(dir, many);
  const auto written = dir.ReadBytes("sonoflet.def");
  ASSERT_EQ(written.size(), 40u);
  EXPECT_EQ(written[0], 1);
  EXPECT_EQ(written[38], 20);  // the 20th argument; the 21st and 22nd are ignored
}

}  // namespace
}  // namespace sonoflet
