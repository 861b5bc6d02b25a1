/*
 * Checks the basic shapes from the typed answers to the stored patch. Answer lines become
 * BasicShapeSettings, from which one period of 100 samples is computed, A or B by the flag, and
 * compared with ramp values worked out by hand. The last test sends whole periods through a
 * SampleWriter into a scratch file and reads them back. Ramp samples are 16-bit patterns: a
 * negative one is 65535 less its magnitude, so 65535 is the zero of the negative side and 32768
 * its peak.
 */
#include "generators/basic_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/little_endian.h"
#include "patchfile/patch_header.h"
#include "state/program_state.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

struct AsymmetryCase {
  std::string line;
  Real asymmetry1;
  int offset1;  // the offset's number: 0 "<", 1 none, 2 ">", 3 "="
  Real asymmetry2;
  int offset2;
};

TEST(BasicShapesEntry, AsymmetryLine) {
  // A lone answer, even with one trailing space, serves both periods. A second space makes the
  // second answer an empty one, which takes the default 50 but still copies the offset. Of several
  // offset marks the last one counts, as "<>30" shows.
  for (const AsymmetryCase& c : std::vector<AsymmetryCase>{
           {"", 50, 1, 50, 1},
           {"30", 30, 1, 30, 1},
           {"30 60", 30, 1, 60, 1},
           {"30 ", 30, 1, 30, 1},
           {"30  ", 30, 1, 50, 1},
           {"<30  ", 30, 0, 50, 0},  // the copied offset
           {"<30 >60", 30, 0, 60, 2},
           {"<>30", 30, 2, 30, 2},
           {"=<30", 0, 3, 0, 3},  // "<" after "=" is not a mark there
           {"-30", -30, 1, -30, 1},
           {" 30", 50, 1, 30, 1},
       }) {
    // Fresh settings for each line, so that no answer carries over from the case before.
    BasicShapeSettings settings;
    TakeAsymmetryAnswer(settings, c.line);
    EXPECT_EQ(settings.asymmetry1, c.asymmetry1) << "‹" << c.line << "›";
    EXPECT_EQ(static_cast<int>(settings.offset1), c.offset1) << "‹" << c.line << "›";
    EXPECT_EQ(settings.asymmetry2, c.asymmetry2) << "‹" << c.line << "›";
    EXPECT_EQ(static_cast<int>(settings.offset2), c.offset2) << "‹" << c.line << "›";
  }
}

// The marks come out in a fixed order, not as typed, so "2=>" is expected as ">=" and "0-+<" as
// "<+-".
std::string MarkText(const PowerMarks& marks) {
  std::string text;
  if (marks.less) text += '<';
  if (marks.greater) text += '>';
  if (marks.equal) text += '=';
  if (marks.plus) text += '+';
  if (marks.minus) text += '-';
  return text;
}

TEST(BasicShapesEntry, PowerLine) {
  struct Case {
    std::string line;
    Real power1;
    std::string marks1;
    Real power2;
    std::string marks2;
  };
  // Marks may stand before or after the number, and a mark alone leaves the power 0. In "--2" the
  // first minus is the mark and the second the sign. Unlike the asymmetry line, one trailing space
  // already gives the second power its default: "2 " yields 2 and 1.
  for (const Case& c : std::vector<Case>{
           {"", 1, "", 1, ""},
           {"0.7 1.5", 0.7L, "", 1.5L, ""},
           {"2", 2, "", 2, ""},
           {"<2", 2, "<", 2, "<"},
           {"+", 0, "+", 0, "+"},
           {"--2", -2, "-", -2, "-"},
           {"2=> 0-+<", 2, ">=", 0, "<+-"},
           {"2 ", 2, "", 1, ""},
       }) {
    BasicShapeSettings settings;
    TakePowerAnswer(settings, c.line);
    EXPECT_EQ(settings.power1, c.power1) << "‹" << c.line << "›";
    EXPECT_EQ(MarkText(settings.marks1), c.marks1) << "‹" << c.line << "›";
    EXPECT_EQ(settings.power2, c.power2) << "‹" << c.line << "›";
    EXPECT_EQ(MarkText(settings.marks2), c.marks2) << "‹" << c.line << "›";
  }
}

TEST(BasicShapesEntry, DialogueShowsItsTextsAndTakesBothLines) {
  for (const Language language : {Language::kEnglish, Language::kDanish}) {
    testing::TestPlatform platform;
    ProgramState state;
    state.language = language;
    // The keys are queued before the dialogue runs and must follow its order: the asymmetry line,
    // then the power line.
    platform.keyboard.Type("\"<30 60\" Enter \"0.7 1.5\" Enter");
    EnterBasicShapes(state.basic_shapes, state.language, platform.platform);
    const std::string language_suffix = language == Language::kEnglish ? ".en" : ".da";
    const testing::GoldenScreen asymmetry("basic_shapes_asymmetry" + language_suffix);
    const testing::GoldenScreen power("basic_shapes_power" + language_suffix);
    // The answers are typed from column 30, over the shown defaults.
    EXPECT_EQ(platform.Row(6), asymmetry.Cells(1, 6, 29) + "<30 60");
    EXPECT_EQ(platform.Row(8), power.Cells(1, 8, 29) + "0.7 1.5");
    // The power help has overwritten the asymmetry help.
    for (int row = 15; row <= 20; ++row) EXPECT_EQ(platform.Row(row), power.Row(row)) << row;
    EXPECT_EQ(state.basic_shapes.offset1, ShapeOffset::kOneRampEarlier);
    EXPECT_EQ(state.basic_shapes.asymmetry2, 60.0L);
    EXPECT_EQ(state.basic_shapes.power2, 1.5L);
  }
}

TEST(BasicShapesEntry, AsymmetryHelpBlock) {
  testing::TestPlatform platform;
  platform.text.GotoXY(1, 15);
  ShowAsymmetryHelp(platform.text, Language::kDanish);
  const testing::GoldenScreen golden("basic_shapes_asymmetry.da");
  for (int row = 15; row <= 20; ++row) EXPECT_EQ(platform.Row(row), golden.Row(row)) << row;
}

TEST(BasicShapes, StretchLengths) {
  struct Case {
    Real asymmetry;
    int q1, q2, q3, q4;
  };
  // The four lengths share out the 100 samples: q1 rises from the negative peak to 0, q2 from 0 to
  // the positive peak, q3 falls back to 0 and q4 to the negative peak. A positive asymmetry is the
  // percentage spent falling, so 30 gives 35, 35, 15, 15. A negative one is the percentage of the
  // positive half, so -30 gives q2 and q3 15 each.
  for (const Case& c : std::vector<Case>{{50, 25, 25, 25, 25},
                                         {30, 35, 35, 15, 15},
                                         {-30, 35, 15, 15, 35},
                                         {25, 38, 38, 12, 12},  // 12.5 and 37.5 to even
                                         {100, 0, 0, 50, 50},
                                         {0, 50, 50, 0, 0},
                                         {150, 0, 0, 50, 50},  // held to 100
                                         {-250, 0, 50, 50, 0}}) {
    const StretchLengths lengths = StretchLengthsFor(c.asymmetry);
    EXPECT_EQ(std::vector<int>({lengths.q1, lengths.q2, lengths.q3, lengths.q4}),
              std::vector<int>({c.q1, c.q2, c.q3, c.q4}))
        << static_cast<double>(c.asymmetry);
  }
}

// Both periods get the same asymmetry. A non-empty power line sets powers and marks through the
// parser, and the power argument is then ignored.
BasicShapeSettings Settings(Real asymmetry, Real power, const std::string& power_line = "") {
  BasicShapeSettings settings;
  settings.asymmetry1 = settings.asymmetry2 = asymmetry;
  if (!power_line.empty()) {
    TakePowerAnswer(settings, power_line);
  } else {
    settings.power1 = settings.power2 = power;
  }
  return settings;
}

// Matches the stored number exactly: -32767, the low flat level, is not the same as the pattern
// 32769.
int Count(const PeriodSamples& period, int32_t value) {
  return static_cast<int>(std::count(period.begin(), period.end(), value));
}

TEST(BasicShapes, SymmetricTriangle) {
  const PeriodSamples period = BasicShapePeriod(Settings(50, 1), false);
  // Each ramp has 25 samples and its first is already one step in: 32767 / 25 = 1310.7 rounds to
  // 1311. The peak therefore falls on sample 24 and the zero on 49.
  EXPECT_EQ(period[0], 1311);
  EXPECT_EQ(period[1], 2621);
  EXPECT_EQ(period[24], 32767);
  EXPECT_EQ(period[49], 0);
  EXPECT_EQ(period[74], 65535 - 32767);
  EXPECT_EQ(period[99], 65535);
}

TEST(BasicShapes, ZeroPowerGivesSquareAndPulseWaves) {
  PeriodSamples period = BasicShapePeriod(Settings(50, 0), false);
  EXPECT_EQ(Count(period, 32767), 50);
  EXPECT_EQ(Count(period, -32767), 50);
  EXPECT_EQ(period[0], 32767);  // high while the triangle would rise
  EXPECT_EQ(period[30], -32767);
  period = BasicShapePeriod(Settings(20, 0), false);
  // Asymmetry 20 gives rising ramps of 40 + 40 samples and falling ones of 10 + 10, hence 80 high
  // and 20 low.
  EXPECT_EQ(Count(period, 32767), 80);
  EXPECT_EQ(Count(period, -32767), 20);
  // "+" removes negative samples only, and the low flat level is not one.
  period = BasicShapePeriod(Settings(50, 0, "+0"), false);
  EXPECT_EQ(Count(period, -32767), 50);
}

TEST(BasicShapes, HalfWaveMarks) {
  const PeriodSamples plain = BasicShapePeriod(Settings(50, 1), false);
  const PeriodSamples mirrored = BasicShapePeriod(Settings(50, 1, "=1"), false);
  const PeriodSamples cut = BasicShapePeriod(Settings(50, 1, "+1"), false);
  for (std::size_t k = 0; k < 50; ++k) EXPECT_EQ(mirrored[k], plain[k]);
  for (std::size_t k = 50; k < 100; ++k) {
    // "=" turns the negative half positive: taking the pattern from 65535 gives back the
    // magnitude, so the peak 32768 becomes 32767.
    EXPECT_EQ(mirrored[k], 65535 - plain[k]) << k;
    // "+" replaces negative samples by 0; patterns above 32767 are the negative ones.
    EXPECT_EQ(cut[k], plain[k] > 32767 ? 0 : plain[k]) << k;
  }
}

TEST(BasicShapes, OffsetsStartThePeriodAtAnotherRamp) {
  BasicShapeSettings settings = Settings(50, 1);
  settings.offset1 = ShapeOffset::kOneRampEarlier;  // the negative half rising to 0 comes first
  // One step up from the negative peak the magnitude is 24/25 of 32767, which is 31456.
  EXPECT_EQ(BasicShapePeriod(settings, false)[0], 65535 - 31456);
  EXPECT_EQ(BasicShapePeriod(settings, false)[24], 65535);  // -1, the negative side of 0
  settings.offset1 = ShapeOffset::kOneRampLater;            // from the positive peak
  EXPECT_EQ(BasicShapePeriod(settings, false)[0], 31456);
  settings.offset1 = ShapeOffset::kTwoRampsLater;  // from the falling zero crossing
  EXPECT_EQ(BasicShapePeriod(settings, false)[0], 65535 - 1311);
  EXPECT_EQ(BasicShapePeriod(settings, false)[99], 0);
}

TEST(BasicShapes, NegativeAsymmetrySplitsThePositiveAndNegativeHalves) {
  const PeriodSamples period = BasicShapePeriod(Settings(-30, 1), false);
  EXPECT_EQ(period[14], 32767);       // 15 rising
  EXPECT_EQ(period[29], 0);           // 15 falling
  // Sample 15 + 15 + 35 - 1 = 64 ends the falling negative ramp, at the negative peak.
  EXPECT_EQ(period[29 + 35], 32768);  // then 35 and 35 through the negative half
}

TEST(BasicShapes, TwoPowersBendTheTwoHalves) {
  // Power1 (2) shapes the positive half, Power2 (0.5) the negative half.
  const PeriodSamples period = BasicShapePeriod(Settings(50, 0, "2 0.5"), false);
  // 32767 / 625 = 52.4, stored as 52.
  EXPECT_EQ(period[0], 52);             // (1/25)^2
  EXPECT_EQ(period[50], 65535 - 6553);  // (1/25)^0.5
  // "-" typed with the first power swaps the powers of the falling positive ramp (A3).
  const PeriodSamples swapped = BasicShapePeriod(Settings(50, 0, "-2 0.5"), false);
  EXPECT_EQ(swapped[0], 52);
  EXPECT_EQ(swapped[25], 32105);  // (24/25)^0.5, not (24/25)^2
  EXPECT_EQ(period[25], 30198);
}

TEST(BasicShapes, MarksSilenceRampsOfTheirOwnPeriod) {
  // "<" with the second power silences B2 and B4 only; period A stays whole.
  BasicShapeSettings settings = Settings(50, 0, "1 <1");
  const PeriodSamples a = BasicShapePeriod(settings, false);
  const PeriodSamples b = BasicShapePeriod(settings, true);
  EXPECT_EQ(a[10], 14417);  // 11/25
  // Sample 10 lies in the first ramp, which carries the number 2 because the period starts at the
  // rise from 0; the last ramp is number 5.
  EXPECT_EQ(b[10], 0);      // B2
  EXPECT_EQ(b[30], 24903);  // B3, 19/25
  EXPECT_EQ(b[60], 0);      // B4
  EXPECT_GT(b[80], 32767);  // B5
}

TEST(BasicShapes, NegativePowerIsHeldAtFullScale) {
  // The first minus is the mark, the second makes the power -2. The first step would reach
  // (1/25)^-2 = 625 times full scale and is held at 32767.
  const PeriodSamples period = BasicShapePeriod(Settings(50, 0, "--2"), false);
  for (std::size_t k = 0; k < period.size(); ++k) {
    ASSERT_GE(period[k], 0) << k;
    ASSERT_LE(period[k], 65535) << k;
  }
  EXPECT_EQ(period[0], 32767);
}

struct Generated {
  std::vector<int16_t> samples;
  BasicShapeSettings settings;  // as the generator leaves them
  uint32_t samples_written = 0;
};

// Runs the generator into a scratch file and returns what was stored. The settings come in by
// value, and the changed copy goes back in the result.
Generated Generate(BasicShapeSettings settings, Real length) {
  testing::ScratchDirectory directory;
  testing::TestPlatform platform;
  // The graphics are opened before the live plot is set up on them.
  platform.graphics.Open();
  Generated generated;
  generated.settings = settings;
  {
    OutputFile file((directory.path() / "b.pat").string());
    SampleWriter writer(file,
                        LivePlot::OfGeneratedPatch(platform.graphics, PlotStyle::kLines, length));
    GenerateBasicShapes(generated.settings, length, writer);
    generated.samples_written = writer.samples_written();
    // The file is committed, and writer and file go out of scope, before the bytes are read back.
    file.Commit();
  }
  const std::vector<uint8_t> bytes = directory.ReadBytes("b.pat");
  // Two bytes make a sample, low byte first; the bound k + 1 also copes with an empty file.
  for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
    generated.samples.push_back(static_cast<int16_t>(GetLe16(bytes, k)));
  }
  return generated;
}

TEST(BasicShapes, PatchRunsWholePeriodsAlternatingAAndB) {
  for (const Real length : {0.0L, 0.0005L, 0.5L, 1.0L, 2.0L, 1.3L}) {
    const Generated generated = Generate(Settings(50, 1), length);
    EXPECT_EQ(generated.samples.size(), GeneratedSampleCount(MenuChoice::kBasicShapes, length))
        << static_cast<double>(length);
    EXPECT_EQ(generated.samples_written, generated.samples.size());
    // The generator leaves both offsets changed: the settings went in without an offset mark.
    EXPECT_EQ(generated.settings.offset1, ShapeOffset::kOneRampEarlier);
    EXPECT_EQ(generated.settings.offset2, ShapeOffset::kOneRampEarlier);
  }
  BasicShapeSettings settings = Settings(30, 1);
  settings.asymmetry2 = 60;
  const Generated generated = Generate(settings, 1.0L);
  // Stops the test here on a wrong size, since the loop below indexes up to sample 299.
  ASSERT_EQ(generated.samples.size(), 300u);
  // Generate worked on a copy, so these settings still hold the offsets the patch started from.
  const PeriodSamples a = BasicShapePeriod(settings, false);
  const PeriodSamples b = BasicShapePeriod(settings, true);
  for (std::size_t k = 0; k < 100; ++k) {
    // The cast turns the pattern into the signed sample in the file: 65535 becomes -1 and 32768
    // becomes -32768.
    EXPECT_EQ(generated.samples[k], static_cast<int16_t>(a[k])) << k;
    EXPECT_EQ(generated.samples[100 + k], static_cast<int16_t>(b[k])) << k;
    EXPECT_EQ(generated.samples[200 + k], static_cast<int16_t>(a[k])) << k;
  }
}

}  // namespace
}  // namespace sonoflet
