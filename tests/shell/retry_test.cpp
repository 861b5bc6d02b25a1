// What the program asks again instead of ending: a patch name whose file cannot be made,
// a generated patch that cannot be put in place, an editor save that fails. The file
// system is changed between keys, where a user would put things right.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/headless/key_script.h"
#include "shell/driver.h"
#include "shell/scratch_cwd.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

using testing::GraphicsText;
using testing::TemporaryFilesIn;
using testing::TestPlatform;

// Keys in stages; a stage's action runs just before its first key is read.
class StagedKeyboard : public Keyboard {
 public:
  void Stage(std::string_view keys, std::function<void()> action = {}) {
    Part part{{}, std::move(action)};
    const auto parsed = ParseKeyScript(keys);
    for (const auto& item : std::get<std::vector<ScriptItem>>(parsed)) {
      if (item.kind == ScriptItem::Kind::kCode) part.codes.push_back(item.code);
    }
    parts_.push_back(std::move(part));
  }
  uint8_t ReadKey() override {
    for (;;) {
      if (parts_.empty()) throw KeyScriptEnded();
      Part& part = parts_.front();
      if (part.action) std::exchange(part.action, nullptr)();
      if (part.codes.empty()) {
        parts_.pop_front();
        continue;
      }
      const uint8_t code = part.codes.front();
      part.codes.pop_front();
      return code;
    }
  }
  bool KeyPressed() override { return !parts_.empty(); }

 private:
  struct Part {
    std::deque<uint8_t> codes;
    std::function<void()> action;
  };
  std::deque<Part> parts_;
};

class Retry : public testing::InScratchDirectory {
 protected:
  // Runs the program on the staged keys; the exit status.
  int Run() {
    Platform platform{test_.text, test_.graphics, keyboard_, test_.clock, test_.sound};
    const auto state = std::make_unique<ProgramState>();
    return RunProgram(*state, platform, {});
  }
  void MakeInputPatch() {
    keyboard_.Stage("F3 \"in\" Enter Space \"*\" Enter Esc");
    ASSERT_EQ(Run(), 9);
  }
  bool HasText(const GraphicsText& wanted) const {
    const auto texts = test_.GraphicsTexts();
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
  }

  TestPlatform test_;
  StagedKeyboard keyboard_;
};

TEST_F(Retry, ANameWhoseFileCannotBeMadeIsAskedForAgain) {
  std::filesystem::create_directory("folder.pat");
  std::vector<std::string> first;
  std::vector<std::string> second;
  keyboard_.Stage("F3 \"folder\" Enter");
  keyboard_.Stage("\"../up\" Enter", [&] { first = test_.Rows(); });
  keyboard_.Stage("\"made\" Enter Space \"*\" Enter Esc", [&] { second = test_.Rows(); });
  EXPECT_EQ(Run(), 9);
  // The reason stands under the answer, the name is asked on row 3 again.
  EXPECT_EQ(first[3], std::string(29, ' ') + "Adgang nægtet");
  EXPECT_EQ(second[3], std::string(29, ' ') + "Kun et filnavn i denne mappe (ingen /)");
  EXPECT_EQ(second[2], first[2].substr(0, 29));
  EXPECT_TRUE(std::filesystem::is_directory("folder.pat"));
  EXPECT_FALSE(std::filesystem::exists("../up.pat"));
  EXPECT_TRUE(std::filesystem::exists("made.pat"));
}

TEST_F(Retry, AGeneratedPatchThatCannotBePutInPlaceReturnsToTheMenu) {
  keyboard_.Stage("F8 F1 \"bell\" Enter");
  // The name was fine when it was typed; by the end of the dialogue it is a folder.
  keyboard_.Stage("Enter Enter Esc", [] { std::filesystem::create_directory("bell.pat"); });
  EXPECT_EQ(Run(), 9);
  ASSERT_EQ(test_.clock.screens.size(), 1u);
  EXPECT_EQ(test_.clock.screens[0][19], " Access denied");
  EXPECT_FALSE(std::filesystem::exists("sonoflet.cfg"));
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

// A save that fails shows why in the status area and leaves the editor running with the
// wave as it was; Esc then saves what a save without the failure would have saved.
TEST_F(Retry, AFailedEditorSaveKeepsEveryEditAndEscTriesAgain) {
  MakeInputPatch();
  const std::string edits = "Up Up S-F3 Right C-F4 ";
  keyboard_.Stage("F4 \"ref\" Enter \"in\" Enter " + edits + "Esc \"*\" Enter Esc");
  ASSERT_EQ(Run(), 9);

  const GraphicsText message{430, 1, "Adgang nægtet"};
  bool shown = false;
  bool gone = false;
  keyboard_.Stage("F4 \"out\" Enter \"in\" Enter " + edits);
  keyboard_.Stage("Esc", [] { std::filesystem::create_directory("out.pat"); });
  keyboard_.Stage("Left", [&] { shown = HasText(message); });
  keyboard_.Stage("Right Esc \"*\" Enter Esc", [&] {
    gone = !HasText(message);
    std::filesystem::remove("out.pat");
  });
  EXPECT_EQ(Run(), 9);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(gone);
  ASSERT_TRUE(std::filesystem::is_regular_file("out.pat"));
  EXPECT_EQ(scratch_.ReadBytes("out.pat"), scratch_.ReadBytes("ref.pat"));
  EXPECT_TRUE(TemporaryFilesIn(".").empty());
}

}  // namespace
}  // namespace sonoflet
