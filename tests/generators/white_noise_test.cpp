/*
 * Checks the noise generator from its arithmetic up to a finished patch file. The first tests pin
 * the random step and the seed built from a time of day; MakeNoise then runs planning, header,
 * samples and commit on a test platform and hands back the bytes. Because that platform's clock is
 * fixed, a test can seed its own NoiseRandom from the same time and predict the file word for
 * word.
 */
#include "generators/white_noise.h"

#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "patchfile/patch_header.h"
#include "state/program_state.h"
#include "support/run_program.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

TEST(WhiteNoise, RandomDrawsFollowTheLinearCongruence) {
  NoiseSettings noise;
  EXPECT_EQ(NoiseRandom(noise, 65000), 0);
  EXPECT_EQ(noise.noise_seed, 1u);
  // The seed becomes seed * 134775813 + 1, and the result is its upper word modulo the range:
  // 134775814 >> 16 is 2056.
  EXPECT_EQ(NoiseRandom(noise, 65000), 2056);
  EXPECT_EQ(noise.noise_seed, 134775814u);
  noise.noise_seed = 0xFFFFFFFFu;  // wraps modulo 2^32
  EXPECT_EQ(NoiseRandom(noise, 7), ((0xFFFFFFFFu * 134775813u + 1u) >> 16) % 7);
}

TEST(WhiteNoise, SeedIsComposedFromTheTimeOfDay) {
  // Seconds and hundredths fill the upper word, hours and minutes the lower one.
  EXPECT_EQ(NoiseSeedFor({12, 34, 56, 78}), (56u * 256 + 78) * 65536 + 12 * 256 + 34);
  EXPECT_EQ(NoiseSeedFor({23, 59, 59, 99}), (59u * 256 + 99) * 65536 + 23 * 256 + 59);
}

struct NoisePatch {
  std::vector<uint8_t> bytes;
  uint32_t samples_written = 0;
};

// A whole noise patch of this length, header first, as the driver makes it.
NoisePatch MakeNoise(Real length) {
  testing::ScratchDirectory directory;
  testing::TestPlatform platform;
  platform.graphics.Open();
  NoisePatch patch;
  ProgramState state;
  state.patch.patch_name = "noise";
  const PatchPlan plan = PlanPatch(MenuChoice::kWhiteNoise, length);
  {
    // The writer and the file end with this block, so the patch is closed before its bytes are
    // read back.
    OutputFile file((directory.path() / "n.pat").string());
    WritePatchHeader(state.patch, plan.announced, file);
    SampleWriter writer(
        file, LivePlot::OfGeneratedPatch(platform.graphics, PlotStyle::kLines, plan.length_in_use));
    GenerateWhiteNoise(state.noise, platform.clock, plan.generated_samples, writer);
    patch.samples_written = writer.samples_written();
    file.Commit();
  }
  patch.bytes = directory.ReadBytes("n.pat");
  return patch;
}

TEST(WhiteNoise, PatchHoldsTheHeaderAndTheDrawsOfTheClockSeed) {
  const NoisePatch patch = MakeNoise(1.0L);
  // 335 header bytes and 300 samples of two bytes.
  ASSERT_EQ(patch.bytes.size(), 935u);
  EXPECT_EQ(GetLe32(patch.bytes, 247), 600u);
  NoiseSettings noise{NoiseSeedFor(testing::FixedClock().time)};
  for (std::size_t k = 0; k < 300; ++k) {
    const uint16_t word = GetLe16(patch.bytes, kPatchHeaderSize + 2 * k);
    ASSERT_EQ(word, NoiseRandom(noise, 65000)) << k;
    ASSERT_LT(word, 65000) << "the values -536..-1 never occur";
  }
  EXPECT_EQ(patch.samples_written, 300u);
}

TEST(WhiteNoise, SampleCountFollowsTheLength) {
  // Lengths of 0 and -2 both come out as 200 samples of two bytes; 150 gives 30,100.
  EXPECT_EQ(MakeNoise(0.0L).bytes.size(), kPatchHeaderSize + 400);
  EXPECT_EQ(MakeNoise(150.0L).bytes.size(), kPatchHeaderSize + 60200);
  EXPECT_EQ(MakeNoise(-2.0L).bytes.size(), kPatchHeaderSize + 400);
}

}  // namespace
}  // namespace sonoflet
