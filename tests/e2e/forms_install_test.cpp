// The install rules: the programs, the help files and the manual pages land where a
// Debian system looks for them, and the installed program finds its own files from
// wherever it is run, under whichever prefix it was installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/install.h"
#include "support/run_program.h"
#include "support/shell.h"

namespace sonoflet {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto build = testing::BuildTree();
    if (!build) GTEST_SKIP() << "the program under test is not in a build tree";
    const auto failure = testing::InstallFailure(*build, prefix_);
    ASSERT_FALSE(failure) << *failure;
  }

  ScratchDirectory dir_;
  const fs::path prefix_ = dir_.path() / "usr";
};

TEST_F(Installed, PutsTheProgramsHelpFilesAndManualPagesUnderThePrefix) {
  EXPECT_TRUE(fs::exists(prefix_ / "bin" / "sonoflet"));
  EXPECT_TRUE(fs::exists(prefix_ / "bin" / "sonoflet-session"));
  EXPECT_TRUE(fs::exists(prefix_ / "lib" / "sonoflet" / "sonoflet-window.so"));
  const fs::path source = fs::path(testing::SourceDirectory()) / "data";
  for (const char* name : {"sonoflet.txt", "sonoflet.eng"}) {
    EXPECT_EQ(ReadFile(prefix_ / "share" / "sonoflet" / name), ReadFile(source / name)) << name;
  }
  const bool have_groff = testing::HaveTool("groff");
  for (const char* page : {"sonoflet.1", "sonoflet-session.1"}) {
    const fs::path manual = prefix_ / "share" / "man" / "man1" / page;
    ASSERT_TRUE(fs::exists(manual)) << page;
    const std::string text = ReadFile(manual);
    EXPECT_NE(text.find(".BR timidity (1)"), std::string::npos) << page;
    EXPECT_NE(text.find(".BR wildmidi (1)"), std::string::npos) << page;

    // Valid man markup.
    if (!have_groff) continue;
    const fs::path warnings = dir_.path() / "groff.log";
    const std::string check = "groff -man -Tutf8 -ww -z " + testing::Quoted(manual.string()) +
                              " > " + testing::Quoted(warnings.string()) + " 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << page;
    EXPECT_EQ(ReadFile(warnings), "") << page;
  }
}

// Run from an empty folder, far from the build tree and from the prefix configured at
// build time, the program offers F7 and shows the installed help file of its language.
TEST_F(Installed, FindsItsHelpFilesFromAnEmptyFolder) {
  struct Case {
    const char* lang;
    const char* f7_line;
  };
  for (const Case& c : {Case{"da_DK.UTF-8", "  <F7>  Læs hjælpefil."},
                        Case{"en_GB.UTF-8", "  <F7>  Read help file."}}) {
    ScratchDirectory empty;
    const testing::RunResult result = testing::RunProgramAt(
        (prefix_ / "bin" / "sonoflet").string(), empty,
        {"--ui=headless", "--keys=@text=menu.txt F7 @text=help.txt Esc Esc"},
        {.environment = {"LC_ALL", "LC_MESSAGES", std::string("LANG=") + c.lang}});
    EXPECT_EQ(result.status, 9) << result.standard_error;
    const auto menu = testing::SplitLines(empty.Read("menu.txt"));
    ASSERT_EQ(menu.size(), 25u);
    EXPECT_EQ(menu[15], c.f7_line) << c.lang;
    const auto help = testing::SplitLines(empty.Read("help.txt"));
    const std::string help_file = ReadFile(prefix_ / "share" / "sonoflet" /
                                           (c.lang[0] == 'e' ? "sonoflet.eng" : "sonoflet.txt"));
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help_file.substr(0, help_file.find_first_of("\r\n")), help[0]) << c.lang;
  }
}

}  // namespace
}  // namespace sonoflet
