// The main menu's p: the scale with the last patch, without leaving the program.

#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "patchfile/patch_header.h"
#include "shell/scratch_cwd.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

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
