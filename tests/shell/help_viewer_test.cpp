#include "shell/help_viewer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "platform/headless/key_script.h"
#include "scratch_cwd.h"
#include "support/golden.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

using HelpViewing = testing::InScratchDirectory;
using Screen = std::vector<std::string>;  // rows 1..25 without trailing blanks, UTF-8

// The page prompts as the golden help page shows them on its row 3.
std::string DanishPrompt() {
  return testing::GoldenScreen("help_prompt.da").Row(3);
}
std::string EnglishPrompt() {
  return testing::GoldenScreen("help_prompt.en").Row(3);
}

// Keys and mouse events from a script; remembers the text screen each time one is read.
class RecordingKeyboard : public Keyboard {
 public:
  RecordingKeyboard(const testing::TestPlatform& test, std::string_view script) : test_(test) {
    script_.Type(script);
  }
  uint8_t ReadKey() override {
    Record();
    return script_.ReadKey();
  }
  InputEvent ReadInput() override {
    Record();
    return script_.ReadInput();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  std::size_t Remaining() const { return script_.Remaining(); }

  std::vector<Screen> screens;  // one per read

 private:
  void Record() { screens.push_back(test_.Rows()); }

  const testing::TestPlatform& test_;
  testing::ScriptedKeyboard script_;
};

struct Viewing {
  std::vector<Screen> screens;  // the screen at each key wait
  std::size_t keys_left = 0;
  bool ran_out = false;
};

Viewing View(Language language, std::string_view keys) {
  testing::TestPlatform test;
  RecordingKeyboard keyboard(test, keys);
  Platform platform{test.text, test.graphics, keyboard, test.clock, test.sound};
  const ColourSettings colours;
  const Surroundings surroundings;
  Viewing viewing;
  try {
    HelpViewer(colours, surroundings, platform, language);
  } catch (const KeyScriptEnded&) {
    viewing.ran_out = true;
  }
  viewing.screens = keyboard.screens;
  viewing.keys_left = keyboard.Remaining();
  return viewing;
}

Screen Rows(std::initializer_list<std::string> top) {
  Screen screen(top);
  screen.resize(TextScreen::kRows);
  return screen;
}

TEST_F(HelpViewing, PagesBreakAtFormFeedLinesWithAPromptAndEndWithASilentWait) {
  scratch_.Write("sonoflet.txt", "first\r\nsecond\r\n\fnot shown\r\nthird\r\n\f\r\n\r\nfifth\r\n");
  const Viewing viewing = View(Language::kDanish, "Space F1 Space");
  ASSERT_EQ(viewing.screens.size(), 3u);  // two prompts, the end wait
  EXPECT_EQ(viewing.keys_left, 0u);
  EXPECT_EQ(viewing.screens[0], Rows({"first", "second", "", DanishPrompt()}));
  // Each later page starts on row 2; an extended key at a prompt is read whole.
  EXPECT_EQ(viewing.screens[1], Rows({"", "third", "", DanishPrompt()}));
  EXPECT_EQ(viewing.screens[2], Rows({"", "", "fifth"}));
}

// The wheel turned down turns the page and ends the last wait, as a key does; the
// wheel up and clicks are no key.
TEST_F(HelpViewing, TheWheelPagesForward) {
  scratch_.Write("sonoflet.txt", "one\n\f\ntwo\n");
  const Viewing viewing = View(Language::kDanish, "WheelUp @click=10,10 WheelDown WheelDown Esc");
  ASSERT_EQ(viewing.screens.size(), 4u);
  EXPECT_EQ(viewing.screens[2], Rows({"one", "", DanishPrompt()}));
  EXPECT_EQ(viewing.screens[3], Rows({"", "two"}));
  EXPECT_EQ(viewing.keys_left, 1u);
  EXPECT_FALSE(viewing.ran_out);
}

TEST_F(HelpViewing, TheLanguageChoosesTheFileAndThePrompt) {
  scratch_.Write("sonoflet.eng", "english\n\f\n");
  const Viewing english = View(Language::kEnglish, "Space Space");
  ASSERT_EQ(english.screens.size(), 2u);
  EXPECT_EQ(english.screens[0], Rows({"english", "", EnglishPrompt()}));

  // No Danish file: nothing is shown and no key is read.
  const Viewing danish = View(Language::kDanish, "Space");
  EXPECT_TRUE(danish.screens.empty());
  EXPECT_EQ(danish.keys_left, 1u);
}

TEST_F(HelpViewing, EscapeAtAPromptEndsTheViewingAtOnce) {
  scratch_.Write("sonoflet.txt", "one\n\ftwo\nthree\n");
  const Viewing viewing = View(Language::kDanish, "Esc Space");
  EXPECT_EQ(viewing.screens.size(), 1u);
  EXPECT_EQ(viewing.keys_left, 1u);
  // Escape at the final wait is only the key that ends it; a new viewing starts again.
  const Viewing again = View(Language::kDanish, "Space Esc");
  EXPECT_EQ(again.screens.size(), 2u);
  EXPECT_EQ(again.screens[1], Rows({"", "three"}));
}

TEST_F(HelpViewing, FormFeedAndEmptyFiles) {
  // A file that begins with a form feed shows an empty first page with its prompt.
  scratch_.Write("sonoflet.txt", "\f\ntext\n");
  const Viewing first = View(Language::kDanish, "Space Space");
  ASSERT_EQ(first.screens.size(), 2u);
  EXPECT_EQ(first.screens[0], Rows({"", DanishPrompt()}));
  EXPECT_EQ(first.screens[1], Rows({"", "text"}));

  // An empty file shows one empty line and waits.
  scratch_.Write("sonoflet.txt", "");
  const Viewing empty = View(Language::kDanish, "");
  EXPECT_TRUE(empty.ran_out);
  ASSERT_EQ(empty.screens.size(), 1u);
  EXPECT_EQ(empty.screens[0], Rows({}));
}

TEST_F(HelpViewing, LongLinesWrapAndAFullScreenScrolls) {
  std::string file = std::string(100, 'a') + "\n" + std::string(255, 'b') + "cut\n";
  scratch_.Write("sonoflet.txt", file);
  const Viewing wrapped = View(Language::kDanish, "Space");
  EXPECT_EQ(wrapped.screens[0],
            Rows({std::string(80, 'a'), std::string(20, 'a'), std::string(80, 'b'),
                  std::string(80, 'b'), std::string(80, 'b'), std::string(15, 'b')}));

  file.clear();
  for (int line = 1; line <= 30; ++line) file += "line " + std::to_string(line) + "\n";
  scratch_.Write("sonoflet.txt", file);
  const Viewing scrolled = View(Language::kDanish, "Space");
  EXPECT_EQ(scrolled.screens[0][0], "line 7");
  EXPECT_EQ(scrolled.screens[0][23], "line 30");
  EXPECT_EQ(scrolled.screens[0][24], "");
}

TEST_F(HelpViewing, TheCurrentDirectoryComesFirstThenTheInstalledDirectoriesInTurn) {
  // A folder the program cannot name (no CP865 code for its characters) is passed over.
  const std::filesystem::path root = scratch_.path();
  const std::vector<std::string> directories = {
      (root / "missing").string(), (root / "\u97f3").string(), (root / "sh\u00e6re/").string(),
      (root / "last").string()};
  for (const char* folder : {"\u97f3", "sh\u00e6re", "last"}) {
    std::filesystem::create_directory(root / folder);
    scratch_.Write(std::string(folder) + "/sonoflet.eng", folder);
  }
  const std::string found = FindHelpFile(Language::kEnglish, directories);
  EXPECT_EQ(FileNameFromCp865(found), (root / "sh\u00e6re/sonoflet.eng").string());
  EXPECT_EQ(FindHelpFile(Language::kDanish, directories), "");

  scratch_.Write("sonoflet.eng", "local\n");
  EXPECT_EQ(FindHelpFile(Language::kEnglish, directories), "sonoflet.eng");
  EXPECT_EQ(View(Language::kEnglish, "Space").screens[0][0], "local");
}

// The help files that come with the program.

struct HelpFile {
  std::string name;
  Language language;
  std::string bytes;
  std::vector<std::vector<std::string>> pages;  // lines of each page, UTF-8
};

HelpFile LoadShippedHelpFile(const std::string& name, Language language) {
  HelpFile file{name, language, {}, {{}}};
  std::ifstream in(std::filesystem::path(testing::SourceDirectory()) / "data" / name,
                   std::ios::binary);
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < file.bytes.size()) {
    auto end = file.bytes.find('\n', start);
    if (end == std::string::npos) end = file.bytes.size();
    std::string line = file.bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '\f') {
      file.pages.emplace_back();
    } else {
      file.pages.back().push_back(line);
    }
    start = end + 1;
  }
  return file;
}

std::vector<HelpFile> ShippedHelpFiles() {
  return {LoadShippedHelpFile("sonoflet.txt", Language::kDanish),
          LoadShippedHelpFile("sonoflet.eng", Language::kEnglish)};
}

TEST(ShippedHelpFiles, AreUtf8TextThatTheScreenCanShow) {
  for (const HelpFile& file : ShippedHelpFiles()) {
    ASSERT_FALSE(file.bytes.empty()) << file.name << " is missing or empty";
    ASSERT_TRUE(IsValidUtf8(file.bytes)) << file.name;
    for (const auto& page : file.pages) {
      for (const std::string& line : page) {
        // Every character has a code-page glyph (none is dropped on the way to the
        // screen), there are no tabs or other control codes, and the line fits a row.
        EXPECT_EQ(Cp865ToUtf8(Utf8ToCp865(line)), line) << file.name << ": " << line;
        for (char c : line)
          EXPECT_GE(static_cast<unsigned char>(c), 32u) << file.name << ": " << line;
        EXPECT_LT(Utf8ToCp865(line).size(), 80u) << file.name << ": " << line;
      }
    }
  }
}

TEST(ShippedHelpFiles, SayTheSameInBothLanguages) {
  const auto files = ShippedHelpFiles();
  EXPECT_EQ(files[0].pages.size(), files[1].pages.size());
}

TEST(ShippedHelpFiles, NoPageScrollsOnTheScreen) {
  for (const HelpFile& file : ShippedHelpFiles()) {
    testing::ScratchDirectory scratch;
    scratch.Write(file.name, file.bytes);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    const Viewing viewing = View(file.language, "Space*" + std::to_string(file.pages.size()));
    std::filesystem::current_path(previous);

    ASSERT_EQ(viewing.screens.size(), file.pages.size()) << file.name;
    for (std::size_t p = 0; p < file.pages.size(); ++p) {
      // Every line of the page is on the screen, from row 1 on the first page and from
      // row 2 on the others, with the prompt two rows below the last line.
      const std::size_t top = p == 0 ? 0 : 1;
      Screen expected(TextScreen::kRows);
      const auto& lines = file.pages[p];
      for (std::size_t i = 0; i < lines.size() && top + i < expected.size(); ++i) {
        std::string line = lines[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        expected[top + i] = line;
      }
      if (p + 1 < file.pages.size()) {
        ASSERT_LE(top + lines.size() + 1, expected.size() - 1) << file.name << " page " << p + 1;
        expected[top + lines.size() + 1] =
            file.language == Language::kEnglish ? EnglishPrompt() : DanishPrompt();
      } else {
        ASSERT_LE(top + lines.size(), expected.size() - 1) << file.name << " last page";
      }
      EXPECT_EQ(viewing.screens[p], expected) << file.name << " page " << p + 1;
    }
  }
}

}  // namespace
}  // namespace sonoflet
