// The main menu: a click on a line, and p, the scale with the last patch, without
// leaving the program.

#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "patchfile/patch_header.h"
#include "shell/scratch_cwd.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// A click on a menu line chooses it: the lines stand on the even rows from 4 on, the
// F7 line only with the help file, which moves F8 and Esc down.
TEST(MainMenuClick, ChoosesTheLineOnTheRow) {
  struct Case {
    int row;
    bool help;
    int choice;  // 0: none
  };
  constexpr Case kCases[] = {
      {4, true, '1'},  {6, true, '2'}, {12, true, '5'},  {14, true, '6'}, {16, true, '7'},
      {18, true, '8'}, {20, true, 27}, {16, false, '8'}, {18, false, 27}, {20, false, 0},
      {1, true, 0},    {2, true, 0},   {3, true, 0},     {5, true, 0},    {21, true, 0},
      {22, true, 0},   {25, true, 0},  {0, true, 0},     {-4, true, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MainMenuChoiceAtRow(c.row, c.help).value_or(0), c.choice)
        << "row " << c.row << (c.help ? " with" : " without") << " the help file";
  }
}

class MenuScale : public testing::InScratchDirectory {
 protected:
  // A patch of a square wave, named in sonoflet.cfg as the program names it.
  void MakeLastPatch(const std::string& name) {
    const auto header = PatchHeaderBytes(PatchSettings{}, AnnouncedSizes{600, 0, 400});
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int i = 0; i < 300; ++i) {
      bytes.push_back(0);
      bytes.push_back((i % 100) < 50 ? 0x30 : 0xD0);
    }
    scratch_.WriteBytes(name + ".pat", bytes);
    scratch_.Write("sonoflet.cfg", "0 " + name + "\r\n");
  }
  uint8_t Menu(std::string_view keys) {
    test_.keyboard.Type(keys);
    return MainMenu(*state_, test_.platform);
  }

  testing::TestPlatform test_;
  std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
};

TEST_F(MenuScale, PPlaysTheScaleAndTheNextKeyStopsItThenActsAsUsual) {
  MakeLastPatch("bell");
  test_.sound.plays = true;
  EXPECT_EQ(Menu("\"p\" F3"), '3');
  ASSERT_EQ(test_.sound.started.size(), 1u);
  EXPECT_GT(test_.sound.started[0]->Frames(), 7u * kSoundRateHz);
  EXPECT_EQ(test_.sound.stops, 1);
  // Capital P too; the key after it may be p again, which plays anew; an ignored key
  // stops it as well and is ignored.
  EXPECT_EQ(Menu("\"Pp\" \"x\" Esc"), 27);
  EXPECT_EQ(test_.sound.started.size(), 3u);
  EXPECT_EQ(test_.sound.stops, 3);
  EXPECT_EQ(test_.Row(25), "");
}

TEST_F(MenuScale, OnlyThePlainCharacterPlays) {
  MakeLastPatch("bell");
  test_.sound.plays = true;
  // Down (0, 80 = 'P') and Alt+F9 (0, 112 = 'p') keep their old meaning: none.
  EXPECT_EQ(Menu("Down A-F9 #0,80 F1"), '1');
  EXPECT_TRUE(test_.sound.started.empty());
}

TEST_F(MenuScale, WithoutAPatchTheBottomRowSaysSoUntilTheNextKey) {
  test_.sound.plays = true;
  test_.keyboard.Type("\"p\"");
  EXPECT_THROW(MainMenu(*state_, test_.platform), KeyScriptEnded);
  EXPECT_EQ(test_.Row(25), "  Ingen patch at spille");
  EXPECT_TRUE(test_.sound.started.empty());
  EXPECT_EQ(Menu("\"x\" F2"), '2');
  EXPECT_EQ(test_.Row(25), "");

  // A name in sonoflet.cfg whose patch is not there; in English.
  scratch_.Write("sonoflet.cfg", "0 gone\r\n");
  state_->language = Language::kEnglish;
  test_.keyboard.Type("\"p\"");
  EXPECT_THROW(MainMenu(*state_, test_.platform), KeyScriptEnded);
  EXPECT_EQ(test_.Row(25), "  No patch to play yet");
}

TEST_F(MenuScale, AScaleNotHeardSaysWhy) {
  MakeLastPatch("bell");
  test_.sound.plays = true;
  test_.sound.fails = true;
  test_.keyboard.Type("\"p\"");
  EXPECT_THROW(MainMenu(*state_, test_.platform), KeyScriptEnded);
  EXPECT_EQ(test_.Row(25), "  Ingen lydenhed");
}

TEST_F(MenuScale, ARunWhoseSoundGoesNowhereReadsAndPlaysNothing) {
  MakeLastPatch("bell");
  EXPECT_EQ(Menu("\"p\" F4"), '4');
  EXPECT_TRUE(test_.sound.started.empty());
  EXPECT_EQ(test_.Row(25), "");
}

}  // namespace
}  // namespace sonoflet
