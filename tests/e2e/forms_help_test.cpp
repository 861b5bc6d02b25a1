// Scripted runs of the help viewer (F7): the menu row, paging, the prompts, Escape, the
// key wait at the end, and the help files that come with the program.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::GoldenScreen;
using testing::MatchesGoldenScreen;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::SplitLines;

// The page prompts and the menu's rows as the golden screens show them: the prompt
// stands on row 3 of a help page of one line and a page break.
std::string Prompt(const char* golden) {
  return GoldenScreen(golden).Row(3);
}

// The menu's F7, F8 and Esc entries: rows 16, 18 and 20 with the F7 entry.
std::string MenuEntry(const char* menu, int row) {
  return GoldenScreen(menu).Row(row);
}

// Help files installed in the data directory are offered in every directory; the runs
// that need a directory without help files cannot run then.
bool InstalledHelpFilesFound() {
  ScratchDirectory dir;
  RunScript(dir, "@text=danish.txt F8 @text=english.txt Esc");
  return SplitLines(dir.Read("danish.txt"))[15] == MenuEntry("main_menu.da", 16) ||
         SplitLines(dir.Read("english.txt"))[15] == MenuEntry("main_menu.en", 16);
}

TEST(HelpMenu, TheF7RowIsThereOnlyWithTheHelpFileOfTheLanguage) {
  if (InstalledHelpFilesFound()) GTEST_SKIP() << "help files installed in the data directory";
  ScratchDirectory dir;
  dir.Write("sonoflet.eng", "english help\n");
  const auto result =
      RunScript(dir,
                "@text=danish.txt F7 @text=after.txt F8 @text=english.txt F7 @text=help.txt "
                "Space F8 Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  const auto danish = SplitLines(dir.Read("danish.txt"));
  EXPECT_EQ(danish[14], "");
  EXPECT_EQ(danish[15], MenuEntry("main_menu.da", 18));
  EXPECT_EQ(danish[17], MenuEntry("main_menu.da", 20));
  // F7 without the Danish file shows nothing: the same menu again.
  EXPECT_EQ(dir.Read("after.txt"), dir.Read("danish.txt"));
  EXPECT_TRUE(MatchesGoldenScreen("main_menu.en", dir.Read("english.txt")));
  EXPECT_EQ(SplitLines(dir.Read("help.txt"))[0], "english help");
}

TEST(HelpViewer, PagesWithPromptsAndEscapeReturnsToTheMenu) {
  ScratchDirectory dir;
  dir.Write("sonoflet.txt", "page one\r\n\f\r\npage two\r\n\fx\r\npage three\r\n");
  const auto result = RunScript(
      dir, "F7 @text=p1.txt F1 @text=p2.txt Esc @text=menu.txt F7 @text=again.txt Esc F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  const auto p1 = SplitLines(dir.Read("p1.txt"));
  EXPECT_EQ(p1[0], "page one");
  EXPECT_EQ(p1[1], "");
  EXPECT_EQ(p1[2], Prompt("help_prompt.da"));
  // An extended key at the prompt turns the page; the page starts on row 2.
  const auto p2 = SplitLines(dir.Read("p2.txt"));
  EXPECT_EQ(p2[0], "");
  EXPECT_EQ(p2[1], "page two");
  EXPECT_EQ(p2[2], "");
  EXPECT_EQ(p2[3], Prompt("help_prompt.da"));
  EXPECT_TRUE(MatchesGoldenScreen("main_menu.da", dir.Read("menu.txt")));
  // The next viewing starts at the top again.
  EXPECT_EQ(dir.Read("again.txt"), dir.Read("p1.txt"));
}

TEST(HelpViewer, TheLastPageWaitsForAKeyWithoutAPrompt) {
  ScratchDirectory dir;
  dir.Write("sonoflet.eng", "one\n\f\ntwo\n");
  auto result = RunScript(dir, "F8 F7 @text=p1.txt Space", {"--text-dump=end.txt"});
  EXPECT_EQ(result.status, 250);  // still waiting after the last page
  EXPECT_EQ(SplitLines(dir.Read("p1.txt"))[2], Prompt("help_prompt.en"));
  const auto end = SplitLines(dir.Read("end.txt"));
  EXPECT_EQ(end[1], "two");
  for (std::size_t row = 2; row < end.size(); ++row) EXPECT_EQ(end[row], "") << row;

  // Escape at the end wait ends only the viewing.
  result = RunScript(dir, "F8 F7 Space Esc @text=menu.txt Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(SplitLines(dir.Read("menu.txt"))[15], MenuEntry("main_menu.en", 16));
}

// Each page of the shipped files shows its heading at the top, so nothing has
// scrolled away, and the prompt stays on the screen.
TEST(HelpViewer, TheShippedFilesPageWithoutScrolling) {
  const std::filesystem::path data = std::filesystem::path(testing::SourceDirectory()) / "data";
  struct Shipped {
    const char* name;
    const char* keys_before;
    std::string prompt;
  };
  for (const Shipped& file : {Shipped{"sonoflet.txt", "", Prompt("help_prompt.da")},
                              Shipped{"sonoflet.eng", "F8 ", Prompt("help_prompt.en")}}) {
    ScratchDirectory dir;
    std::filesystem::copy_file(data / file.name, dir.path() / file.name);
    const std::string text = dir.Read(file.name);
    const int pages = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\f'));
    std::string keys = std::string(file.keys_before) + "F7";
    for (int page = 1; page <= pages; ++page) keys += " @text=p" + std::to_string(page) + " Space";
    const auto result = RunScript(dir, keys + " F5");
    ASSERT_EQ(result.status, 0) << file.name << ": " << result.standard_error;
    for (int page = 1; page <= pages; ++page) {
      const auto screen = SplitLines(dir.Read("p" + std::to_string(page)));
      ASSERT_EQ(screen.size(), 25u);
      if (page == 1) {
        EXPECT_TRUE(screen[0].starts_with(" SONOFLET 1.11")) << file.name;
      } else {
        EXPECT_EQ(screen[0], "") << file.name << " page " << page;
        EXPECT_TRUE(screen[1].starts_with(" " + std::to_string(page) + ". "))
            << file.name << " page " << page << ": " << screen[1];
      }
      if (page < pages) {
        EXPECT_EQ(std::count(screen.begin(), screen.end(), file.prompt), 1)
            << file.name << " page " << page;
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet
