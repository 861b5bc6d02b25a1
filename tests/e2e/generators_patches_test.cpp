// Patches made from the menu to the file through the headless program: F1 basic
// shapes, F2 overtones and F3 white noise.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::RunScript;
using testing::ScratchDirectory;

// The sample data starts at this byte; everything before it is header.
constexpr std::size_t kHeader = 335;

// Sample k of a 16-bit patch as a signed number, read from two bytes with the low one first.
int16_t SampleAt(const std::vector<uint8_t>& patch, std::size_t k) {
  return static_cast<int16_t>(GetLe16(patch, kHeader + 2 * k));
}

TEST(GeneratedPatches, BasicShapeFromTheMenu) {
  ScratchDirectory dir;
  const auto result = RunScript(
      dir, "F1 \"bell 261.63\" Enter \"30\" Enter \"0.7 1.5\" Enter Space \"*\" Enter F5");
  ASSERT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 bell\r\n");
  const std::vector<uint8_t> patch = dir.ReadBytes("bell.pat");
  ASSERT_EQ(patch.size(), kHeader + 600);
  // The explicit length 8 keeps the four zero bytes in the string, so the padding of the name
  // field is compared too.
  EXPECT_EQ(std::string(patch.begin() + 239, patch.begin() + 247), std::string("bell\0\0\0\0", 8));
  // Sizes are in bytes: 600 is 300 samples and the loop end of 400 is 200 samples. The frequency
  // below is in thousandths, 261.63 becoming 261630.
  EXPECT_EQ(GetLe32(patch, 247), 600u);
  EXPECT_EQ(GetLe32(patch, 255), 400u);
  EXPECT_EQ(GetLe32(patch, 269), 261630u);
  // Asymmetry 30: the rising ramp from 0 takes 35 samples, bent by the power 0.7; the
  // negative half (from sample 50) by 1.5.
  EXPECT_EQ(SampleAt(patch, 0), std::lround(std::pow(1.0 / 35, 0.7) * 32767));
  EXPECT_EQ(SampleAt(patch, 34), 32767);
  // The falling ramp gets the other 50 - 35 = 15 samples of the half. The extra -1 lets a full
  // negative swing reach -32768.
  EXPECT_EQ(SampleAt(patch, 50), -1 - std::lround(std::pow(1.0 / 15, 1.5) * 32767));
}

TEST(GeneratedPatches, LengthFromTheCommandLine) {
  ScratchDirectory dir;
  const auto result = RunScript(dir, "F1 \"long\" Enter Enter Enter Space \"*\" Enter F5", {"2"});
  ASSERT_EQ(result.status, 0) << result.standard_error;
  const std::vector<uint8_t> patch = dir.ReadBytes("long.pat");
  // Each unit of length adds 200 samples, or 400 bytes, to the loop; the 100 samples behind the
  // loop stay the same.
  ASSERT_EQ(patch.size(), kHeader + 1000);
  EXPECT_EQ(GetLe32(patch, 247), 1000u);
  EXPECT_EQ(GetLe32(patch, 255), 800u);
}

TEST(GeneratedPatches, OvertonesFromTheMenu) {
  ScratchDirectory dir;
  const auto result =
      RunScript(dir, "F2 \"ov\" Enter \"1\" Enter Enter Enter Enter Enter Space \"*\" Enter F5");
  ASSERT_EQ(result.status, 0) << result.standard_error;
  const std::vector<uint8_t> patch = dir.ReadBytes("ov.pat");
  ASSERT_EQ(patch.size(), kHeader + 600);
  // The wave is 32000 * sin(2 * pi * k / 100): sample 1 gives 2009.3, and the peaks fall on
  // samples 25 and 75.
  EXPECT_EQ(SampleAt(patch, 1), 2009);
  EXPECT_EQ(SampleAt(patch, 25), 32000);
  EXPECT_EQ(SampleAt(patch, 75), -32000);
}

std::vector<uint8_t> Noise(const std::string& clock) {
  ScratchDirectory dir;
  const auto result =
      RunScript(dir, "F3 \"noise\" Enter Space \"*\" Enter F5", {"--clock=" + clock});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  return dir.ReadBytes("noise.pat");
}

TEST(GeneratedPatches, NoiseIsSeededByTheClock) {
  const std::vector<uint8_t> patch = Noise("12:34:56.78");
  ASSERT_EQ(patch.size(), kHeader + 600);
  // Seconds and hundredths make the high word, hours and minutes the low word.
  uint32_t seed = (56u * 256 + 78) * 65536 + 12 * 256 + 34;
  for (std::size_t k = 0; k < 300; ++k) {
    // The 32-bit product is meant to wrap. The sample is the new seed's high word modulo 65000,
    // compared unsigned because it can be above 32767.
    seed = seed * 134775813u + 1u;
    ASSERT_EQ(GetLe16(patch, kHeader + 2 * k), (seed >> 16) % 65000) << k;
  }
  EXPECT_EQ(Noise("12:34:56.78"), patch);
  EXPECT_NE(Noise("12:34:56.79"), patch);
}

}  // namespace
}  // namespace sonoflet
