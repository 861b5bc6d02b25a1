// The user-defined patch through the main loop when its input file is missing, and
// when only part of it is loaded.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "shell/driver.h"
#include "shell/scratch_cwd.h"
#include "support/golden.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

class MissingInput : public testing::InScratchDirectory {};

TEST_F(MissingInput, TheMessageStandsForFiveSecondsAndTheNamePromptReturns) {
  for (const auto& [keys, golden] :
       {std::pair{"F4 \"out\" Enter \"missing\" Enter \"*\" Enter Esc", "missing_input.da"},
        std::pair{"F8 F4 \"out\" Enter \"missing b +\" Enter \"*\" Enter Esc",
                  "missing_input.en"}}) {
    SCOPED_TRACE(golden);
    testing::TestPlatform test;
    const testing::FixedClock& clock = test.clock;
    auto state = std::make_unique<ProgramState>();
    test.keyboard.Type(keys);
    EXPECT_EQ(RunProgram(*state, test.platform, {}), 9);
    EXPECT_EQ(clock.TotalMs(), 5000);
    // The message on row 20 under the input line and its help.
    ASSERT_EQ(clock.screens.size(), 1u);
    EXPECT_TRUE(testing::ProducesGoldenScreen(golden, clock.screens.back()));
    EXPECT_FALSE(clock.graphics_open);
  }
}

// A 16-bit patch of `samples` announced samples (zeros) holding `waves` samples.
std::vector<uint8_t> LongPatch(uint32_t samples, uint8_t waves) {
  std::vector<uint8_t> bytes(kPatchHeaderSize + 2 * static_cast<std::size_t>(samples), 0);
  PutLe32(bytes, 247, 2 * samples);
  PutLe32(bytes, 255, 2 * samples);
  bytes[198] = waves;
  bytes[294] = 0x65;
  return bytes;
}

// Only the first sample of a patch, and only the first 30,002 samples of its wave, are
// loaded; the program says so where a missing file is reported, five seconds for each,
// and goes on into the editor.
TEST_F(MissingInput, APartlyLoadedPatchIsToldAndTheEditorFollows) {
  struct Case {
    const char* what;
    uint32_t samples;
    uint8_t waves;
    bool english;
    int notes;
    const char* golden;  // the screen while the last note stands
  };
  const Case cases[] = {
      {"one short sample", 30002, 1, true, 0, nullptr},
      {"a long wave", 53577, 1, true, 1, nullptr},
      {"one of three samples", 300, 3, false, 1, nullptr},
      {"both, English", 110097, 10, true, 2, "load_notes.en"},
      {"both, Danish", 110097, 10, false, 2, "load_notes.da"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_.WriteBytes("in.pat", LongPatch(c.samples, c.waves));
    testing::TestPlatform test;
    const testing::FixedClock& clock = test.clock;
    auto state = std::make_unique<ProgramState>();
    test.keyboard.Type(std::string(c.english ? "F8 " : "") +
                       "F4 \"out\" Enter \"in\" Enter Esc \"*\" Enter Esc");
    EXPECT_EQ(RunProgram(*state, test.platform, {}), 9);
    EXPECT_TRUE(scratch_.Exists("out.pat")) << "the editor saved";
    EXPECT_EQ(clock.delays_ms, std::vector<int>(static_cast<std::size_t>(c.notes), 5000));
    EXPECT_FALSE(clock.graphics_open);
    if (c.notes == 2) {
      // The first note stands alone on row 20, the second joins it on row 21.
      EXPECT_EQ(clock.screens[0][19], clock.screens[1][19]);
      EXPECT_EQ(clock.screens[0][20], "");
      EXPECT_TRUE(testing::ProducesGoldenScreen(c.golden, clock.screens[1]));
    }
  }
}

// A sound file that exists but does not import is refused the same way, with its reason.
TEST_F(MissingInput, ASoundFileThatDoesNotImportIsRefusedWithItsReason) {
  {
    std::ofstream wav("noise.wav", std::ios::binary);
    wav << "RIFF, but not a sound";
  }
  testing::TestPlatform test;
  const testing::FixedClock& clock = test.clock;
  auto state = std::make_unique<ProgramState>();
  test.keyboard.Type("F8 F4 \"out\" Enter \"noise.wav\" Enter \"*\" Enter Esc");
  EXPECT_EQ(RunProgram(*state, test.platform, {}), 9);
  EXPECT_EQ(clock.delays_ms, std::vector<int>{5000});
  ASSERT_EQ(clock.screens.size(), 1u);
  ASSERT_GE(clock.screens[0].size(), 20u);
  EXPECT_TRUE(
      clock.screens[0][19].starts_with(" noise.wav: not a sound file that libsndfile reads"))
      << clock.screens[0][19];
  EXPECT_FALSE(std::ifstream("out.pat").good()) << "nothing is written";
}

}  // namespace
}  // namespace sonoflet
