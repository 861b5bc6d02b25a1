#include "editor/effect_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "effects/shape_sample.h"

namespace sonoflet {
namespace {

constexpr uint8_t kF1 = 0x3B, kF3 = 0x3D, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86, kShiftF11 = 0x87,
                  kShiftF12 = 0x88, kAltF1 = 0x68, kAltF2 = 0x69, kAltF3 = 0x6A, kAltF4 = 0x6B,
                  kCtrlF10 = 0x67, kCtrlF11 = 0x89, kCtrlF12 = 0x8A, kAltF5 = 0x6C, kAltF6 = 0x6D;

TEST(EffectKeysTest, SelectorsAndArgumentsOfTheKeys) {
  struct Case {
    uint8_t scan_code;
    long double marker;
    std::optional<long double> selector;
    std::optional<long double> volume;
  };
  const Case cases[] = {
      {kF1, 0.0L, 0.0L, {}},          {kF3, 0.0L, 200.0L, {}},
      {kF1, -12.5L, -12.5L, {}},      {kF3, -12.5L, -212.5L, {}},
      {kF10, -12.5L, -912.5L, {}},    {kF3, 12.5L, 212.5L, {}},
      {kF10, 12.5L, 912.5L, {}},      {kF11, -40.0L, 1000.0L, {}},
      {kAltF1, 40.0L, 1000.0L, {}},   {kF12, 40.0L, 1001.0L, {}},
      {kAltF2, 40.0L, 1001.0L, {}},   {kShiftF11, 40.0L, 1002.0L, {}},
      {kAltF3, 40.0L, 1002.0L, {}},   {kShiftF12, 40.0L, 1003.0L, {}},
      {kAltF4, 40.0L, 1003.0L, {}},   {kCtrlF10, -40.0L, {}, 1000.0L},
      {kCtrlF11, -40.0L, {}, -40.0L}, {kAltF5, 99.9L, {}, 99.9L},
      {kCtrlF12, -40.0L, {}, 460.0L}, {kAltF6, 40.0L, {}, 540.0L},
      {0x3A, 40.0L, {}, {}},  // just below F1
      {0x45, 40.0L, {}, {}},  // just above F10
      {0x6E, 40.0L, {}, {}},  // Alt+F7 toggles the header, not an effect
      {0x66, 40.0L, {}, {}},  // Ctrl+F9
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapingSelector(c.scan_code, c.marker), c.selector) << int{c.scan_code};
    EXPECT_EQ(VolumeArgument(c.scan_code, c.marker), c.volume) << int{c.scan_code};
  }
}

class EffectKeyTest : public ::testing::Test {
 protected:
  // A wave of 50 samples 1000 + 10 i, the period 40, the marks 0 and 100; undo entries
  // and the words after the wave hold a pattern that tells whether they were written.
  void SetUp() override {
    Wave& wave = state_->wave;
    wave.wave_length = 50;
    wave.loop_end = 40;
    for (int i = 0; i <= 60; ++i) wave.samples[i] = SampleWord(1000 + 10 * i);
    for (int i = 0; i <= 60; ++i) wave.samples[kUndoCopyStart + i] = kUntouched;
    state_->editor.begin_mark = 0;
    state_->editor.end_mark = 100;
    state_->editor.undo_available = true;
  }

  int32_t Sample(int i) const { return SignedSample(state_->wave.samples[i]); }
  uint16_t Undo(int i) const { return state_->wave.samples[kUndoCopyStart + i]; }

  static constexpr uint16_t kUntouched = 0xBEEF;
  std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
};

TEST_F(EffectKeyTest, ShapingChangesTheBlockInsideTheWaveAndCopiesTheWholeWave) {
  state_->editor.begin_mark = 5;
  state_->editor.effect_parameter = -12.5L;
  ASSERT_TRUE(HandleEffectKey(*state_, kF10));
  EXPECT_EQ(state_->editor.effect_parameter, -12.5L);
  for (int i = 0; i < 60; ++i) {
    const int32_t before = 1000 + 10 * i;
    const int32_t shaped =
        SignedSample(static_cast<uint16_t>(ShapeSample(SampleWord(before), -912.5L)));
    EXPECT_EQ(Sample(i), i >= 5 && i < 50 ? shaped : before) << i;
    EXPECT_EQ(Undo(i), i < 50 ? SampleWord(before) : kUntouched) << i;
  }
  EXPECT_EQ(Sample(10), -1100);  // below 12.5 % of full scale: inverted
}

TEST_F(EffectKeyTest, FixedSelectorsIgnoreAndKeepTheMarker) {
  state_->editor.effect_parameter = 37.0L;
  state_->wave.samples[3] = SampleWord(-12345);
  ASSERT_TRUE(HandleEffectKey(*state_, kF11));
  EXPECT_EQ(state_->editor.effect_parameter, 37.0L);
  EXPECT_EQ(Sample(3), 12345);
  EXPECT_EQ(Sample(4), 1040);
}

TEST_F(EffectKeyTest, WithoutUndoNoCopyIsTaken) {
  state_->editor.undo_available = false;
  ASSERT_TRUE(HandleEffectKey(*state_, kF1));  // marker 0: silence
  ASSERT_TRUE(HandleEffectKey(*state_, kCtrlF11));
  EXPECT_EQ(Sample(0), 0);
  EXPECT_EQ(Sample(49), 0);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(Undo(i), kUntouched) << i;
}

TEST_F(EffectKeyTest, VolumeKeysCopySamplesOneToWaveLength) {
  state_->editor.effect_parameter = 50.0L;
  for (uint8_t key : {kCtrlF11, kAltF5, kCtrlF12, kAltF6}) {
    SetUp();
    state_->editor.effect_parameter = 50.0L;
    const int32_t last = Sample(50);
    ASSERT_TRUE(HandleEffectKey(*state_, key)) << int{key};
    EXPECT_EQ(Undo(0), kUntouched) << int{key};
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(Undo(i), SampleWord(1000 + 10 * i)) << i;
    EXPECT_EQ(Undo(51), kUntouched);
    EXPECT_EQ(Sample(50), last) << "position WaveLength is not a sample of the wave";
    EXPECT_EQ(state_->editor.effect_parameter, 50.0L);
  }
  // Ctrl+F11 at +50 halves the block; Ctrl+F12 at +50 fades over the period of 40.
  SetUp();
  state_->editor.effect_parameter = 50.0L;
  HandleEffectKey(*state_, kCtrlF11);
  EXPECT_EQ(Sample(10), 550);
  SetUp();
  state_->editor.effect_parameter = 50.0L;
  HandleEffectKey(*state_, kCtrlF12);
  EXPECT_EQ(Sample(0), 1000);
  EXPECT_EQ(Sample(20), 900);  // 1200 * (1 - 20 / 40 * (1 - 0.5))
}

TEST_F(EffectKeyTest, ExtendToMaximumTakesNoUndoCopy) {
  ASSERT_TRUE(HandleEffectKey(*state_, kCtrlF10));
  EXPECT_EQ(Sample(0), -31000);
  EXPECT_EQ(Sample(39), 31000);
  EXPECT_EQ(Sample(40), 1400);  // after the period
  for (int i = 0; i < 60; ++i) EXPECT_EQ(Undo(i), kUntouched) << i;
}

TEST_F(EffectKeyTest, OtherKeysChangeNothing) {
  for (int key : {0x3A, 0x45, 0x48, 0x6E, 0x6F, 0x66, 0x8B}) {
    EXPECT_FALSE(HandleEffectKey(*state_, static_cast<uint8_t>(key))) << key;
  }
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(Sample(i), 1000 + 10 * i);
    EXPECT_EQ(Undo(i), kUntouched);
  }
}

}  // namespace
}  // namespace sonoflet
