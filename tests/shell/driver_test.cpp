/*
 * Checks how one typed answer is split into a patch name and a frequency.
 */
#include "shell/driver.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

TEST(PatchNameAnswer, SplitsTheNameFromTheFrequency) {
  struct Case {
    const char* answer;
    const char* name;
    double frequency;
  };
  // A name alone leaves 440. After a blank, text that is not a number gives 0, while a number
  // above 16777 falls back to 440. The long answer of 52 letters is cut to 40, 26 + 14.
  const Case cases[] = {
      {"", "sonoflet", 440.0},
      {"bell", "bell", 440.0},
      {"bell 261.63", "bell", 261.63},
      {"bell  55", "bell", 55.0},
      {"bell 55", "bell", 55.0},
      {"bell 16777", "bell", 16777.0},
      {"bell 16777.01", "bell", 440.0},
      {"bell abc", "bell", 0.0},
      {"bell -20", "bell", -20.0},
      {"bell 55 x", "bell", 0.0},
      {"*", "*", 440.0},
      {" bell", "", 0.0},
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
       "abcdefghijklmnopqrstuvwxyzabcdefghijklmn", 440.0},
  };
  for (const auto& c : cases) {
    PatchSettings patch;
    TakePatchNameAnswer(patch, c.answer);
    EXPECT_EQ(patch.patch_name, c.name) << "answer '" << c.answer << "'";
    EXPECT_NEAR(static_cast<double>(patch.patch_frequency), c.frequency, 1e-9) << c.answer;
  }
}

}  // namespace
}  // namespace sonoflet
