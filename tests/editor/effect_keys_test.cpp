#include "editor/effect_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "effects/shape_sample.h"
#include "support/editor_context.h"
#include "support/test_platform.h"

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
    wave.wave_samples = 50;
    wave.loop_end_samples = 40;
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
  ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, kF10));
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
  ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, kF11));
  EXPECT_EQ(state_->editor.effect_parameter, 37.0L);
  EXPECT_EQ(Sample(3), 12345);
  EXPECT_EQ(Sample(4), 1040);
}

TEST_F(EffectKeyTest, WithoutUndoNoCopyIsTaken) {
  state_->editor.undo_available = false;
  ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, kF1));  // marker 0: silence
  ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, kCtrlF11));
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
    ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, key)) << int{key};
    EXPECT_EQ(Undo(0), kUntouched) << int{key};
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(Undo(i), SampleWord(1000 + 10 * i)) << i;
    EXPECT_EQ(Undo(51), kUntouched);
    EXPECT_EQ(Sample(50), last) << "position WaveLength is not a sample of the wave";
    EXPECT_EQ(state_->editor.effect_parameter, 50.0L);
  }
  // Ctrl+F11 at +50 halves the block; Ctrl+F12 at +50 fades over the period of 40.
  SetUp();
  state_->editor.effect_parameter = 50.0L;
  HandleEffectKey(state_->wave, state_->editor, kCtrlF11);
  EXPECT_EQ(Sample(10), 550);
  SetUp();
  state_->editor.effect_parameter = 50.0L;
  HandleEffectKey(state_->wave, state_->editor, kCtrlF12);
  EXPECT_EQ(Sample(0), 1000);
  EXPECT_EQ(Sample(20), 900);  // 1200 * (1 - 20 / 40 * (1 - 0.5))
}

TEST_F(EffectKeyTest, ExtendToMaximumTakesNoUndoCopy) {
  ASSERT_TRUE(HandleEffectKey(state_->wave, state_->editor, kCtrlF10));
  EXPECT_EQ(Sample(0), -31000);
  EXPECT_EQ(Sample(39), 31000);
  EXPECT_EQ(Sample(40), 1400);  // after the period
  for (int i = 0; i < 60; ++i) EXPECT_EQ(Undo(i), kUntouched) << i;
}

TEST_F(EffectKeyTest, OtherKeysChangeNothing) {
  for (int key : {0x3A, 0x45, 0x48, 0x6E, 0x6F, 0x66, 0x8B}) {
    EXPECT_FALSE(HandleEffectKey(state_->wave, state_->editor, static_cast<uint8_t>(key))) << key;
  }
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(Sample(i), 1000 + 10 * i);
    EXPECT_EQ(Undo(i), kUntouched);
  }
}

}  // namespace
}  // namespace sonoflet

namespace sonoflet {
namespace {

// Whole key sequences through the editor's dispatch, against a model that keeps its
// own copy of the wave and of the undo copy and applies the effects as written here.
class EffectKeySequence : public ::testing::Test {
 protected:
  // 300 samples spread over the whole range, a period of 250 (two pages).
  void SetUp() override {
    test_.graphics.Open();
    ProgramState& s = *state_;
    s.patch.menu_choice = MenuChoice::kUserPatch;
    s.wave.wave_samples = kLength;
    s.wave.loop_end_samples = 250;
    for (int i = 0; i <= kLength; ++i) {
      wave_[static_cast<std::size_t>(i)] = (i * 7919) % 65536 - 32768;
      s.wave.samples[i] = SampleWord(wave_[static_cast<std::size_t>(i)]);
    }
    ResetEditorStartValues(s.editor);
    EnterEditor(testing::EditorContextOf(s, test_));
    undo_ = wave_;
  }

  void Press(std::string_view script) {
    test_.keyboard.Type(script);
    while (test_.keyboard.Remaining() > 0) {
      DrawEditorFrame(testing::EditorContextOf(*state_, test_));
      const Key key = ReadWholeKey(test_.keyboard);
      ASSERT_EQ(HandleEditorKey(testing::EditorContextOf(*state_, test_), key),
                KeyOutcome::kContinue);
    }
  }

  void ExpectWave(const char* after) {
    for (int i = 0; i < kLength; ++i) {
      ASSERT_EQ(SignedSample(state_->wave.samples[i]), wave_[static_cast<std::size_t>(i)])
          << "position " << i << " after " << after;
    }
  }

  // The model's keys. `marker` is the "y" value, marker level / 328.
  void ModelShape(long double selector, int begin, int end) {
    for (int i = 0; i < kLength; ++i)
      undo_[static_cast<std::size_t>(i)] = wave_[static_cast<std::size_t>(i)];
    for (int i = begin; i <= std::min(end, kLength - 1); ++i) {
      auto& s = wave_[static_cast<std::size_t>(i)];
      s = SignedSample(static_cast<uint16_t>(ShapeSample(SampleWord(s), selector)));
    }
  }
  template <typename Gain>
  void ModelVolume(Gain gain, int begin, int end) {
    for (int i = 1; i <= kLength; ++i)
      undo_[static_cast<std::size_t>(i)] = wave_[static_cast<std::size_t>(i)];
    for (int i = begin; i <= std::min(end, kLength - 1); ++i) {
      auto& s = wave_[static_cast<std::size_t>(i)];
      const long double v = std::nearbyint(s * gain(i));
      s = static_cast<int32_t>(std::clamp(v, -32768.0L, 32767.0L));
    }
  }
  void ModelUndo() {
    for (int i = 0; i <= kLength; ++i)
      wave_[static_cast<std::size_t>(i)] = undo_[static_cast<std::size_t>(i)];
  }

  static constexpr int kLength = 300;
  testing::TestPlatform test_;
  std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
  std::array<int32_t, kLength + 1> wave_{};
  std::array<int32_t, kLength + 1> undo_{};
};

TEST_F(EffectKeySequence, ShapingAndVolumeKeysWithUndo) {
  // Marker at 25 steps of 400 up: 10,000 / 328 = 30.49; the block is the period 0..250.
  Press("Ins*25");
  const long double p = 10000 / 328.0L;
  Press("F5");
  ModelShape(400 + p, 0, 250);
  ExpectWave("F5");
  EXPECT_EQ(StatusLines(state_->wave, state_->editor)[1].text, "y   :  30");
  Press("Space");
  ModelUndo();
  ExpectWave("Space after F5");

  Press("F11");  // changes sample 0, which the volume keys do not copy
  ModelShape(1000, 0, 250);
  Press("C-F11");
  ModelVolume([&](int) { return p / 100; }, 0, 250);
  ExpectWave("Ctrl+F11");
  Press("Space");
  ModelUndo();
  ExpectWave("Space after Ctrl+F11");

  Press("Del*50 F2");  // marker -10,000: the arctangent curve at strength 30
  ModelShape(-100 - p, 0, 250);
  ExpectWave("F2 below the centre");
  Press("C-F10 Space");  // no undo copy of its own: back to before F2
  ModelUndo();
  ExpectWave("Space after Ctrl+F10");

  // Ctrl+F12 below the centre: the fade-in from 30 %, over the period of 250.
  Press("A-F6");
  ModelVolume([](int i) { return 1 - ((249.0L - i) / 250) * (1 - 0.30L); }, 0, 250);
  ExpectWave("Alt+F6");
}

TEST_F(EffectKeySequence, MarksBeyondThePeriodAndTheWave) {
  // End mark at position 400 (page 2, column 200): past the period of 250 and the wave
  // of 300. The tremolo's gain grows past the period and is clipped; positions past the
  // wave stay as they are.
  Press("End Right*100 S-F10");
  ASSERT_EQ(state_->editor.end_mark, 400);
  const uint16_t after_wave = state_->wave.samples[kLength + 5];
  Press("Del*25 C-F11");
  const long double depth = 1 - 10000 / 328.0L / 100;
  ModelVolume(
      [&](int i) {
        return i < 125 ? 1 - (2.0L * i / 250) * depth : 1 - (2.0L * (249 - i) / 250) * depth;
      },
      0, 400);
  ExpectWave("Ctrl+F11 with marks past the wave");
  EXPECT_EQ(state_->wave.samples[kLength + 5], after_wave);
  EXPECT_EQ(SignedSample(state_->wave.samples[273]), 32767) << "31,967 at gain 1.13, clipped";
  EXPECT_EQ(SignedSample(state_->wave.samples[298]), -32768) << "-32,202 at gain 1.27, clipped";

  Press("F3");  // F3 below the centre: the octave fold; only the wave is shaped
  ModelShape(-200 - 10000 / 328.0L, 0, 400);
  ExpectWave("F3 with marks past the wave");
  Press("Space");
  ModelUndo();
  ExpectWave("Space after F3");
}

}  // namespace
}  // namespace sonoflet
