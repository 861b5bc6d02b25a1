#include "effects/volume_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sonoflet {
namespace {

// A wave of `length` samples with the period `period`, every sample `value`.
std::unique_ptr<Wave> FlatWave(int length, int period, int32_t value) {
  auto wave = std::make_unique<Wave>();
  wave->wave_samples = static_cast<uint16_t>(length);
  wave->loop_end_samples = static_cast<uint16_t>(period);
  for (int i = 0; i < length; ++i) wave->samples[i] = SampleWord(value);
  return wave;
}

TEST(VolumeGainTest, EnvelopesCountFromTheStartOfTheWave) {
  struct Case {
    long double argument;
    int position;
    long double expected;
  };
  const Case cases[] = {
      // Tremolo at half level over a period of 200.
      {-50.0L, 0, 1.0L},
      {-50.0L, 50, 0.75L},
      {-50.0L, 99, 0.505L},
      {-50.0L, 100, 0.505L},
      {-50.0L, 150, 0.755L},
      {-50.0L, 199, 1.0L},
      // Fade-in and fade-out to 30 %.
      {470.0L, 0, 0.3035L},
      {470.0L, 199, 1.0L},
      {530.0L, 0, 1.0L},
      {530.0L, 199, 0.3035L},
      // Beyond the period the envelopes run on.
      {-50.0L, 249, 1.25L},
      {470.0L, 299, 1.35L},
      {500.0L, 300, -0.5L},
      // The level's rounded percentage wraps round at the next hundred: the marker at
      // the top fades out to silence, one just below the centre fades in from full
      // level, the marker at the bottom from full level as well.
      {599.9L, 100, 0.5L},
      {599.4L, 100, 0.995L},
      {499.6L, 0, 1.0L},
      {499.4L, 0, 1.0L - 0.995L * 0.99L},
      {400.2L, 0, 1.0L},
      // Constant volume.
      {50.0L, 123, 0.5L},
      {0.0L, 0, 0.0L},
      {99.9L, 7, 0.999L},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(VolumeGain(c.argument, c.position, 200)),
                static_cast<double>(c.expected), 1e-12)
        << "argument " << static_cast<double>(c.argument) << " position " << c.position;
  }
}

// Every sample value through the constant half volume, against the halving done in
// whole numbers with halves to even.
TEST(ApplyVolumeEffectTest, HalvesEverySampleValueWithHalvesToEven) {
  auto wave = FlatWave(1, 200, 0);
  for (int32_t s = -32768; s <= 32767; ++s) {
    wave->samples[0] = SampleWord(s);
    ApplyVolumeEffect(*wave, 0, 0, 50.0L);
    int32_t expected = s / 2;
    if (s % 2 != 0 && expected % 2 != 0) expected += s < 0 ? -1 : 1;
    ASSERT_EQ(SignedSample(wave->samples[0]), expected) << "sample " << s;
  }
}

TEST(ApplyVolumeEffectTest, ScalesOnlyTheMarkedBlockInsideTheWave) {
  auto wave = FlatWave(50, 40, 20000);
  wave->samples[50] = SampleWord(20000);
  wave->samples[kUndoCopyStart] = SampleWord(20000);
  ApplyVolumeEffect(*wave, 10, 100, 0.0L);
  for (int i = 0; i <= 50; ++i) {
    EXPECT_EQ(SignedSample(wave->samples[i]), i >= 10 && i < 50 ? 0 : 20000) << i;
  }
  EXPECT_EQ(SignedSample(wave->samples[kUndoCopyStart]), 20000);
}

TEST(ApplyVolumeEffectTest, ClipsResultsBeyondTheSixteenBitRange) {
  // Marks beyond the period of 100: the tremolo gain at position 149 is 1.99, at 199
  // almost 3; the fade-out to silence turns the sign at position 100 and beyond.
  auto wave = FlatWave(300, 100, 30000);
  for (int i = 150; i < 300; i += 2) wave->samples[i] = SampleWord(-30000);
  ApplyVolumeEffect(*wave, 120, 299, -1.0L);
  EXPECT_EQ(SignedSample(wave->samples[119]), 30000);
  EXPECT_EQ(SignedSample(wave->samples[149]), 32767);
  EXPECT_EQ(SignedSample(wave->samples[150]), -32768);
  EXPECT_EQ(SignedSample(wave->samples[299]), 32767);

  auto fading = FlatWave(400, 100, 20000);
  ApplyVolumeEffect(*fading, 0, 399, 500.0L);
  EXPECT_EQ(SignedSample(fading->samples[50]), 10000);
  EXPECT_EQ(SignedSample(fading->samples[100]), 0);
  EXPECT_EQ(SignedSample(fading->samples[150]), -10000);
  EXPECT_EQ(SignedSample(fading->samples[399]), -32768);  // gain -2.99
}

TEST(ApplyVolumeEffectTest, WithoutAPeriodOnlyTheConstantVolumeActs) {
  for (long double argument : {-50.0L, 450.0L, 550.0L}) {
    auto wave = FlatWave(10, 0, 1000);
    ApplyVolumeEffect(*wave, 0, 9, argument);
    EXPECT_EQ(SignedSample(wave->samples[5]), 1000) << static_cast<double>(argument);
  }
  auto wave = FlatWave(10, 0, 1000);
  ApplyVolumeEffect(*wave, 0, 9, 25.0L);
  EXPECT_EQ(SignedSample(wave->samples[5]), 250);
}

TEST(ExtendToMaximumTest, StretchesThePeriodToTheFullRange) {
  auto wave = FlatWave(8, 5, 0);
  const int32_t period[] = {0, -16000, 16000, 8000, 1};
  for (int i = 0; i < 5; ++i) wave->samples[i] = SampleWord(period[i]);
  wave->samples[5] = SampleWord(-32768);  // after the period: neither measured nor changed
  ApplyVolumeEffect(*wave, 6, 7, kExtendToMaximum);
  const int32_t expected[] = {0, -31000, 31000, 15500, 2, -32768, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SignedSample(wave->samples[i]), expected[i]) << i;
}

TEST(ExtendToMaximumTest, RoundsHalvesToEvenAndLeavesAFlatPeriod) {
  // Over a range of 32 every odd step lands on a half: -29,062.5 and -25,187.5.
  auto wave = FlatWave(4, 4, 0);
  const int32_t period[] = {0, 1, 32, 3};
  for (int i = 0; i < 4; ++i) wave->samples[i] = SampleWord(period[i]);
  ApplyVolumeEffect(*wave, 0, 0, kExtendToMaximum);
  EXPECT_EQ(SignedSample(wave->samples[1]), -29062);
  EXPECT_EQ(SignedSample(wave->samples[3]), -25188);

  for (int32_t value : {0, -5, 32767}) {
    auto flat = FlatWave(20, 20, value);
    ApplyVolumeEffect(*flat, 0, 19, kExtendToMaximum);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(SignedSample(flat->samples[i]), value) << i;
  }
  auto empty = FlatWave(20, 0, 7);
  ApplyVolumeEffect(*empty, 0, 19, kExtendToMaximum);
  EXPECT_EQ(SignedSample(empty->samples[0]), 7);
}

}  // namespace
}  // namespace sonoflet

namespace sonoflet {
namespace {

// The whole wave through each volume shape, against the gains written out here in
// extended precision, rounded halves to even and clipped: every sample value occurs at
// some position, and the marks run far past the shorter periods.
TEST(ApplyVolumeEffectTest, MatchesTheGainsWrittenOutOnAWholeWave) {
  constexpr int kLength = 30000;
  auto wave = std::make_unique<Wave>();
  wave->wave_samples = kLength;
  std::vector<int32_t> original(kLength);
  for (int i = 0; i < kLength; ++i)
    original[static_cast<std::size_t>(i)] = (i * 7919 + i / 3) % 65536 - 32768;
  for (int period : {1, 7, 200, 30000}) {
    for (long double argument : {-37.2L, -99.9L, 462.8L, 400.4L, 537.3L, 599.9L, 73.1L, 50.0L}) {
      wave->loop_end_samples = static_cast<uint16_t>(period);
      for (int i = 0; i < kLength; ++i)
        wave->samples[i] = SampleWord(original[static_cast<std::size_t>(i)]);
      ApplyVolumeEffect(*wave, 3, 29990, argument);
      const long double l = period;
      int mismatches = 0;
      for (int i = 0; i < kLength; ++i) {
        const long double s = original[static_cast<std::size_t>(i)];
        long double g;
        if (argument < 0) {
          const long double d = -argument / 100;
          g = i < period / 2 ? 1 - (2 * i / l) * (1 - d) : 1 - (2 * (l - 1 - i) / l) * (1 - d);
        } else if (argument >= 400 && argument < 500) {
          g = 1 - ((l - 1 - i) / l) *
                      (1 - std::fabs(100 - std::fmod(std::nearbyint(argument), 100)) / 100);
        } else if (argument >= 500 && argument < 600) {
          g = 1 - (i / l) * (1 - std::fmod(std::nearbyint(argument), 100) / 100);
        } else {
          g = argument / 100;
        }
        const long double expected =
            i < 3 || i > 29990 ? s : std::clamp(std::nearbyint(s * g), -32768.0L, 32767.0L);
        if (SignedSample(wave->samples[i]) != static_cast<int32_t>(expected) && ++mismatches <= 3) {
          ADD_FAILURE() << "period " << period << " argument " << static_cast<double>(argument)
                        << " position " << i << ": got " << SignedSample(wave->samples[i])
                        << ", expected " << static_cast<double>(expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet
