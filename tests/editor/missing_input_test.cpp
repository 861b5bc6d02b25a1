// The user-defined patch through the main loop when its input file is missing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/driver.h"
#include "shell/scratch_cwd.h"
#include "support/golden.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// Notes what the screens show while the program waits.
class RecordingClock : public Clock {
 public:
  explicit RecordingClock(const testing::TestPlatform& test) : test_(test) {}
  TimeOfDay Now() override { return {}; }
  void DelayMs(int milliseconds) override {
    delayed_ms += milliseconds;
    screen = test_.Rows();
    graphics_open = test_.graphics.IsOpen();
  }
  long delayed_ms = 0;
  std::vector<std::string> screen;
  bool graphics_open = true;

 private:
  const testing::TestPlatform& test_;
};

class MissingInput : public testing::InScratchDirectory {};

TEST_F(MissingInput, TheMessageStandsForFiveSecondsAndTheNamePromptReturns) {
  for (const auto& [keys, golden] :
       {std::pair{"F4 \"out\" Enter \"missing\" Enter \"*\" Enter Esc", "missing_input.da"},
        std::pair{"F8 F4 \"out\" Enter \"missing b +\" Enter \"*\" Enter Esc",
                  "missing_input.en"}}) {
    SCOPED_TRACE(golden);
    testing::TestPlatform test;
    RecordingClock clock(test);
    Platform platform{test.text, test.graphics, test.keyboard, clock, test.sound};
    auto state = std::make_unique<ProgramState>();
    test.keyboard.Type(keys);
    EXPECT_EQ(RunProgram(*state, platform, {}), 9);
    EXPECT_EQ(clock.delayed_ms, 5000);
    // The message on row 20 under the input line and its help.
    EXPECT_TRUE(testing::ProducesGoldenScreen(golden, clock.screen));
    EXPECT_FALSE(clock.graphics_open);
  }
}

}  // namespace
}  // namespace sonoflet
