/*
 * Tests how typed keys become notes, what playing a note or scale reports, and which reports have
 * a text. A recording output stands in for a sound device: its flags select the outcome, while its
 * list of started sounds and its stop count show what the calls did.
 */
#include "audition/audition.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/codepage.h"
#include "patchfile/patch_header.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// A square wave of 100 samples a period, three periods, as a patch.
std::vector<uint8_t> SquarePatch() {
  // The 600 matches the 300 two-byte samples appended below.
  const auto header = PatchHeaderBytes(PatchSettings{}, AnnouncedSizes{600, 0, 400});
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (int i = 0; i < 300; ++i) {
    // As signed samples the two words are 12,288 and -12,288; each is stored low byte first.
    const uint16_t word = (i % 100) < 50 ? 0x3000 : 0xD000;
    bytes.push_back(static_cast<uint8_t>(word & 0xFFu));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  return bytes;
}

TEST(PianoKeyNote, TheTwoRowsOfTheTrackerLayoutFromC4ToC6) {
  const std::string lower = "zsxdcvgbhnjm,";
  const std::string upper = "q2w3er5t6y7ui";
  for (std::size_t i = 0; i < lower.size(); ++i) {
    // The index is the number of semitones above the row's first key, so 'v' at index 5 is note
    // 65. The rows overlap at 72, which both ',' and 'q' give.
    EXPECT_EQ(PianoKeyNote(static_cast<uint8_t>(lower[i])), 60 + static_cast<int>(i)) << lower[i];
    EXPECT_EQ(PianoKeyNote(static_cast<uint8_t>(upper[i])), 72 + static_cast<int>(i)) << upper[i];
  }
  // Capitals (Shift, Caps Lock) play as small letters; the digits and ',' have none.
  EXPECT_EQ(PianoKeyNote('Z'), 60);
  EXPECT_EQ(PianoKeyNote('I'), 84);
  for (const uint8_t other :
       {uint8_t{'a'}, uint8_t{'1'}, uint8_t{'4'}, uint8_t{'8'}, uint8_t{'p'}, uint8_t{'.'},
        uint8_t{' '}, uint8_t{'<'}, uint8_t{0}, uint8_t{13}, uint8_t{27}, uint8_t{0x91}}) {
    // The cast makes a failure print the key's number, as a uint8_t would be streamed as a
    // character.
    EXPECT_FALSE(PianoKeyNote(other).has_value()) << static_cast<int>(other);
  }
}

// The steps share one output, so their order matters: the counts of started sounds and stops run
// on from step to step.
TEST(PlayNote, RendersOnlyForAnOutputThatPlaysAndTellsWhatBecameOfTheSound) {
  const std::vector<uint8_t> patch = SquarePatch();
  testing::RecordingSoundOutput output;
  EXPECT_EQ(PlayNote(output, patch, 69), Hearing::kNothingPlays);
  EXPECT_TRUE(output.started.empty());

  output.plays = true;
  EXPECT_EQ(PlayNote(output, patch, 69), Hearing::kPlaying);
  ASSERT_EQ(output.started.size(), 1u);
  EXPECT_GT(output.started[0]->Frames(), static_cast<std::size_t>(kSoundRateHz / 2));

  EXPECT_EQ(PlayScale(output, patch), Hearing::kPlaying);
  ASSERT_EQ(output.started.size(), 2u);
  // Frames divided by the rate are seconds, so the scale must last longer than 7.45 s.
  EXPECT_GT(output.started[1]->Frames(), static_cast<std::size_t>(kSoundRateHz * 7.45));

  // A patch the player refuses stops the sound before it; nothing new is started.
  std::vector<uint8_t> refused = patch;
  // Leaves fewer bytes than the 600 of samples that the header still announces.
  refused.resize(400);
  EXPECT_EQ(PlayNote(output, refused, 69), Hearing::kPatchRefused);
  EXPECT_EQ(output.started.size(), 2u);
  EXPECT_EQ(output.stops, 1);

  output.fails = true;
  EXPECT_EQ(PlayNote(output, patch, 60), Hearing::kNoSoundDevice);
}

TEST(HearingText, ProblemsHaveAShortLineInBothLanguagesTheRestNone) {
  EXPECT_FALSE(HearingText(Hearing::kPlaying).has_value());
  EXPECT_FALSE(HearingText(Hearing::kNothingPlays).has_value());
  for (const Hearing problem : {Hearing::kNoSoundDevice, Hearing::kNoPrivateFolder,
                                Hearing::kPatchRefused, Hearing::kNoPatch}) {
    const auto text = HearingText(problem);
    // Must be an ASSERT, because the text is dereferenced below.
    ASSERT_TRUE(text.has_value()) << static_cast<int>(problem);
    for (const Language language : {Language::kEnglish, Language::kDanish}) {
      // CP865 takes one byte per character, so size() counts characters; in UTF-8 a Danish letter
      // would count twice.
      const std::string line = Utf8ToCp865(text->In(language));
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), 26u) << line;
    }
  }
}

}  // namespace
}  // namespace sonoflet
