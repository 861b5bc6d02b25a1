#include "generators/overtones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/little_endian.h"
#include "effects/signed_power.h"
#include "generators/overtones_long_double.h"
#include "patchfile/patch_header.h"
#include "state/program_state.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

TEST(OvertoneEntry, FieldsAndFormCodes) {
  struct Case {
    std::string overtone, factor, offset, power;
    Real number, weight, power1, power2, phase_offset;
  };
  const Real quarter = 25.0L * 3.14159265L / 50.0L;
  for (const Case& c : std::vector<Case>{
           {"3", "", "", "", 3, 1, 1, 1, 0},
           {"=2", "", "", "", -2, 1, 1, 1, 0},
           {"-2", "", "", "", -2, 1, 1, 1, 0},
           {">-3", "", "", "", -403, 1, 1, 1, 0},
           {"<3", "", "", "", 803, 1, 1, 1, 0},
           {"<-3", "", "", "", -803, 1, 1, 1, 0},
           {">3", "", "", "", 403, 1, 1, 1, 0},
           {"1", "0.5", "25", "2 3", 1, 0.5L, 2, 3, quarter},
           {"1", "", "", "-2", 1, 1, -2, -1, 0},
           {"1", "", "", "0.5", 1, 1, 0.5L, 0.5L, 0},
           {"1", "", "", "2 ", 1, 1, 2, 0, 0},
           {"3 ", "2 ", "5 ", "", 0, 0, 1, 1, 0},  // a trailing blank is not a number
           {"x", "", "", "", 0, 1, 1, 1, 0},
       }) {
    const OvertoneEntry entry = TakeOvertoneAnswer(c.overtone, c.factor, c.offset, c.power);
    const std::string label =
        "‹" + c.overtone + "|" + c.factor + "|" + c.offset + "|" + c.power + "›";
    EXPECT_EQ(entry.number, c.number) << label;
    EXPECT_EQ(entry.weight, c.weight) << label;
    EXPECT_EQ(entry.power1, c.power1) << label;
    EXPECT_EQ(entry.power2, c.power2) << label;
    EXPECT_EQ(entry.phase_offset, c.phase_offset) << label;
  }
  EXPECT_NEAR(static_cast<double>(TakeOvertoneAnswer("1", "", "25", "").phase_offset), 1.5707963,
              1e-7);
}

// Row 2 of the golden screen that asks for the power, answered "1" and nothing else,
// with these answers typed in from their columns instead.
std::string PromptRow(const testing::GoldenScreen& golden,
                      const std::vector<std::pair<int, std::string>>& answers) {
  std::string row;
  int column = 1;
  for (const auto& [at, answer] : answers) {
    row += golden.Cells(column, 2, static_cast<std::size_t>(at - column)) + answer;
    column = at + static_cast<int>(answer.size());
  }
  return row + golden.From(column, 2);
}

TEST(OvertoneEntry, DialogueAsksRowByRowWithItsHelpLines) {
  testing::TestPlatform platform;
  ProgramState state;
  state.language = Language::kEnglish;
  platform.keyboard.Type("\"2\" Enter \"0.5\" Enter Enter Enter");
  platform.keyboard.Type("\">3\" Enter Enter Enter \"2 3\" Enter");
  platform.keyboard.Type("Enter");
  EnterOvertones(state.overtones, state.language, platform.platform);
  EXPECT_EQ(state.overtones.dialogue_row, 4);
  EXPECT_EQ(state.overtones.Entry(1).number, 2);
  EXPECT_EQ(state.overtones.Entry(1).weight, 0.5L);
  EXPECT_EQ(state.overtones.Entry(2).number, 403);
  EXPECT_EQ(state.overtones.Entry(2).power2, 3);
  EXPECT_EQ(OvertoneCount(state.overtones), 2);
  const testing::GoldenScreen prompts("overtones_power.en");
  const testing::GoldenScreen overtone("overtones_overtone.en");
  EXPECT_EQ(platform.Row(2), PromptRow(prompts, {{12, "2"}, {32, "0.5"}}));
  EXPECT_EQ(platform.Row(4), overtone.Row(2));
  // The overtone help is two characters shorter: the last two of the power help stay.
  EXPECT_EQ(platform.Row(25), overtone.Row(25));
  EXPECT_EQ(platform.keyboard.Remaining(), 0u);
}

TEST(OvertoneEntry, DanishTextsAndTheirWidths) {
  testing::TestPlatform platform;
  ProgramState state;
  platform.keyboard.Type("\"1\" Enter Enter Enter Enter Enter");
  EnterOvertones(state.overtones, state.language, platform.platform);
  EXPECT_EQ(platform.Row(2), testing::GoldenScreen("overtones_power.da").Row(2));
  EXPECT_EQ(platform.Row(25), testing::GoldenScreen("overtones_overtone.da").Row(25));
  std::array<char, TextScreen::kColumns> buffer{};
  const std::string_view help = platform.text.RowText(25, buffer);
  EXPECT_EQ(help.find_last_not_of(' '), 67u);  // 68 characters, then blanks to column 77
}

TEST(OvertoneEntry, EndsAfterTheTwentySecondOvertone) {
  testing::TestPlatform platform;
  ProgramState state;
  for (int k = 0; k < 22; ++k) platform.keyboard.Type("\"1\" Enter Enter Enter Enter");
  platform.keyboard.Type("\"7\"");  // not asked for
  EnterOvertones(state.overtones, state.language, platform.platform);
  EXPECT_EQ(state.overtones.dialogue_row, 24);
  EXPECT_EQ(OvertoneCount(state.overtones), 22);
  EXPECT_EQ(platform.keyboard.Remaining(), 1u);
}

TEST(OvertoneSynthesis, PowerChoice) {
  struct Case {
    Real p1, p2;
    int64_t t;
    Real power;
  };
  for (const Case& c : std::vector<Case>{{2, 3, 49, 2},
                                         {2, 3, 50, 3},
                                         {2, 3, 100, 2},
                                         {2, -3, 99, 2},
                                         {2, -3, 100, 3},
                                         {2, -3, 200, 2},
                                         {-2, 3, 24, 2},
                                         {-2, 3, 25, 3},
                                         {-2, 3, 50, 2},
                                         {-2, -1, 7, 1},
                                         {2, 0, 7, 0},
                                         {0, 2, 7, 0}}) {
    OvertoneEntry entry;
    entry.power1 = c.p1;
    entry.power2 = c.p2;
    EXPECT_EQ(ChoosePower(entry, c.t), c.power)
        << static_cast<double>(c.p1) << " " << static_cast<double>(c.p2) << " t=" << c.t;
  }
}

TEST(OvertoneSynthesis, ShapeOfEachForm) {
  const OvertoneEntry plain{1, 1, 1, 1, 0};
  // Within a period the shape is the sine to double precision.
  for (Real x = 0.0L; x <= 6.28L; x += 0.001L) {
    ASSERT_NEAR(static_cast<double>(OvertoneShape(x, plain, OvertoneFormOf(1))),
                static_cast<double>(std::sin(x)), 1e-15)
        << static_cast<double>(x);
  }
  // Beyond it, the phase is reduced by 6.2831853072 as often as it fits.
  Real reduced = 1000.5L;
  while (reduced > 6.2831853072L) reduced -= 6.2831853072L;
  EXPECT_NEAR(static_cast<double>(OvertoneShape(1000.5L, plain, OvertoneFormOf(1))),
              static_cast<double>(std::sin(reduced)), 1e-13);

  // Quarter gate: the second and fourth quarters are 0.
  const OvertoneForm gated = OvertoneFormOf(-1);
  EXPECT_TRUE(gated.quarter_gate);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(1.0L, plain, gated)), std::sin(1.0), 1e-15);
  EXPECT_EQ(OvertoneShape(2.0L, plain, gated), 0.0L);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(4.0L, plain, gated)), std::sin(4.0), 1e-15);
  EXPECT_EQ(OvertoneShape(5.0L, plain, gated), 0.0L);

  // Half-wave forms get the negated phase and keep one half.
  const OvertoneForm positive_half = OvertoneFormOf(801);
  const OvertoneForm negative_half = OvertoneFormOf(-801);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(-1.0L, plain, positive_half)), std::sin(1.0),
              1e-15);
  EXPECT_EQ(OvertoneShape(-4.0L, plain, positive_half), 0.0L);
  EXPECT_EQ(OvertoneShape(-1.0L, plain, negative_half), 0.0L);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(-4.0L, plain, negative_half)), std::sin(4.0),
              1e-15);

  // Both powers negative: the sine of the phase raised to |power1|.
  const OvertoneEntry phase_power{1, 1, -2, -1, 0};
  EXPECT_NEAR(static_cast<double>(OvertoneShape(1.5L, phase_power, OvertoneFormOf(1))),
              std::sin(2.25), 1e-15);
}

TEST(OvertoneSynthesis, NegativePhaseContinuesTheForm) {
  const OvertoneEntry plain{1, 1, 1, 1, 0};
  EXPECT_NEAR(static_cast<double>(OvertoneShape(-1.0L, plain, OvertoneFormOf(1))), std::sin(-1.0),
              1e-9);
  // A gated overtone gates its quarters the same way before and after 0.
  EXPECT_NEAR(static_cast<double>(OvertoneShape(-1.0L, plain, OvertoneFormOf(-1))), 0.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(-2.0L, plain, OvertoneFormOf(-1))), std::sin(-2.0),
              1e-9);
  // A half-wave overtone at a negative phase (a positive negated phase) keeps its half.
  EXPECT_NEAR(static_cast<double>(OvertoneShape(1.0L, plain, OvertoneFormOf(801))), 0.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(OvertoneShape(1.0L, plain, OvertoneFormOf(-801))), std::sin(-1.0),
              1e-9);
}

// The samples of a whole overtone patch of this length, made as the driver makes it.
std::vector<int16_t> Synthesize(const std::vector<OvertoneEntry>& entries, Real length = 1.0L,
                                uint32_t* samples_written = nullptr) {
  testing::ScratchDirectory directory;
  testing::TestPlatform platform;
  platform.graphics.Open();
  ProgramState state;
  state.patch.patch_name = "o";
  for (std::size_t k = 0; k < entries.size(); ++k) {
    state.overtones.Entry(static_cast<int>(k) + 1) = entries[k];
  }
  const PatchPlan plan = PlanPatch(MenuChoice::kOvertones, length);
  {
    OutputFile file((directory.path() / "o.pat").string());
    WritePatchHeader(state.patch, plan.announced, file);
    SampleWriter writer(
        file, LivePlot::OfGeneratedPatch(platform.graphics, PlotStyle::kLines, plan.length_in_use));
    SynthesizeOvertones(state.overtones, plan.generated_samples, writer, platform.graphics,
                        state.language);
    if (samples_written != nullptr) *samples_written = writer.samples_written();
    file.Commit();
  }
  const std::vector<uint8_t> bytes = directory.ReadBytes("o.pat");
  std::vector<int16_t> samples;
  for (std::size_t k = kPatchHeaderSize; k + 1 < bytes.size(); k += 2) {
    samples.push_back(static_cast<int16_t>(GetLe16(bytes, k)));
  }
  if (bytes.size() >= kPatchHeaderSize) {
    EXPECT_LE(GetLe32(bytes, 247), 2 * samples.size());
  }
  return samples;
}

std::vector<int16_t> Head(const std::vector<int16_t>& samples, std::size_t n) {
  return {samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n)};
}

TEST(OvertoneSynthesis, FundamentalIsScaledTo32000) {
  const std::vector<int16_t> samples = Synthesize({{1, 1, 1, 1, 0}});
  ASSERT_EQ(samples.size(), 300u);
  EXPECT_EQ(Head(samples, 6), (std::vector<int16_t>{0, 2009, 4011, 5996, 7958, 9889}));
  EXPECT_EQ(samples[25], 32000);
  EXPECT_EQ(samples[75], -32000);
  const std::vector<int16_t> inverted = Synthesize({{1, 1, 1, 1, 50.0L * 3.14159265L / 50.0L}});
  EXPECT_EQ(Head(inverted, 4), (std::vector<int16_t>{0, -2009, -4011, -5996}));
  EXPECT_EQ(Synthesize({{1, 1, 1, 1, 0}}, 0.0L).size(), 200u);
  EXPECT_EQ(Synthesize({{1, 1, 1, 1, 0}}, 2.0L).size(), 500u);
}

TEST(OvertoneSynthesis, SumOfTwoOvertones) {
  const std::vector<int16_t> samples = Synthesize({{1, 1, 1, 1, 0}, {2, 0.5L, 1, 1, 0}});
  EXPECT_EQ(Head(samples, 6), (std::vector<int16_t>{0, 3092, 6153, 9154, 12065, 14858}));
  EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32000);
  EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -32000);
  // An overtone after a zero weight does not sound.
  EXPECT_EQ(Synthesize({{1, 1, 1, 1, 0}, {2, 0, 1, 1, 0}, {3, 1, 1, 1, 0}}),
            Synthesize({{1, 1, 1, 1, 0}}));
}

TEST(OvertoneSynthesis, ANumberOfZeroSoundsTheFundamental) {
  EXPECT_EQ(Synthesize({{0, 1, 1, 1, 0}}), Synthesize({{1, 1, 1, 1, 0}}));
}

TEST(OvertoneSynthesis, SinglePowerMinusTwoRaisesThePhase) {
  const std::vector<int16_t> samples = Synthesize({{1, 1, -2, -1, 0}});
  for (int t : {1, 10, 30}) {
    const long double x = 0.062832L * t;
    EXPECT_EQ(samples[static_cast<std::size_t>(t)],
              static_cast<int16_t>(std::nearbyint(std::sin(x * x) / 1.0L * 32000.0L)))
        << t;
  }
}

TEST(OvertoneSynthesis, EmptyListOrZeroPeakIsSilent) {
  uint32_t samples_written = 0;
  const std::vector<int16_t> empty = Synthesize({}, 1.0L, &samples_written);
  EXPECT_EQ(empty, std::vector<int16_t>(300, 0));
  EXPECT_EQ(samples_written, 300u);
  // The plain sums cancel at every sample.
  EXPECT_EQ(Synthesize({{1, 1, 1, 1, 0}, {1, -1, 1, 1, 0}}), std::vector<int16_t>(300, 0));
}

// A sum, or a sample scaled by the peak, beyond the largest real is a floating-point
// overflow: the run-time error, never a silent or clipped patch.
TEST(OvertoneSynthesis, ASumThatOverflowsIsAFloatingPointOverflow) {
  const std::vector<std::vector<OvertoneEntry>> tables = {
      {{1, 1e4932L, 1, 1, 0}, {2, 1e4932L, 1, 1, 0}},
      // The plain sums cancel but for a tiny third tone, which the gated one dwarfs.
      {{-1, 1, 1, 1, 0}, {1, -1, 1, 1, 0}, {3, 1e-4930L, 1, 1, 0}},
  };
  for (const auto& table : tables) {
    try {
      Synthesize(table);
      ADD_FAILURE() << "no overflow";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.status(), 205);
    }
  }
}

TEST(OvertoneSynthesis, SamplesBeyondThePeakAreClippedNotWrapped) {
  // The plain sums nearly cancel (peak 0.001), the gated second overtone does not.
  const std::vector<int16_t> samples = Synthesize({{1, 1, 1, 1, 0}, {-1, -0.999L, 1, 1, 0}});
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  EXPECT_EQ(*high, 32767);
  EXPECT_EQ(*low, -32768);
  // Where the gate is closed the sum is the first sine alone, far past full scale; the
  // samples around the closing stay at the clip instead of jumping to the other sign.
  EXPECT_EQ(samples[30], 32767);
  EXPECT_EQ(samples[80], -32768);
}

// The synthesis written out sample by sample, overtone by overtone, in extended
// precision.
std::vector<long double> ReferenceSamples(const std::vector<OvertoneEntry>& entries, int samples) {
  const long double k = 0.062832L;
  auto multiple = [](long double v) {
    long double a = std::fabs(v);
    if (a > 400) a -= 400;
    if (a > 400) a -= 400;
    return a;
  };
  long double peak = 0;
  for (int t = 0; t < samples; ++t) {
    long double sum = 0;
    for (const OvertoneEntry& e : entries) {
      const long double p = ChoosePower(e, t);
      long double x = k * t;
      if (e.number != 0) x *= std::fabs(e.number);
      x += e.phase_offset;
      sum += e.weight * (p == 1 ? std::sin(x) : SignedPower(std::sin(x), p));
    }
    peak = std::max(peak, std::fabs(sum));
  }
  std::vector<long double> result;
  for (int t = 0; t < samples; ++t) {
    long double sum = 0;
    for (const OvertoneEntry& e : entries) {
      const long double p = ChoosePower(e, t);
      const long double v = e.number;
      long double x = (v != 0 ? multiple(v) * t * k : k * t) + e.phase_offset;
      if (std::fabs(v) > 800) x = -x;
      long double y = OvertoneShape(x, e, OvertoneFormOf(v));
      if (v > 400) y = std::fabs(y);
      if (v < -400) y = -std::fabs(y);
      if (p != 1) y = SignedPower(y, p);
      sum += e.weight * y;
    }
    result.push_back(sum / peak * 32000.0L);
  }
  return result;
}

TEST(OvertoneSynthesis, LongPatchOfEveryFormMatchesTheSampleBySampleSum) {
  const long double percent = 3.14159265L / 50;
  const std::vector<OvertoneEntry> entries = {
      {1, 1, 1, 1, 0},
      {3, 0.5L, 2, 3, 10 * percent},
      {403, 0.3L, 1, 1, 0},
      {-405, 0.2L, 1, 1, 0},
      {-2, 0.4L, 2, -3, 0},
      {807, 0.25L, 1, 1, 5 * percent},
      {-809, 0.25L, -2, 3, 0},
      {11, 0.1L, -1.5L, -1, 0},
      {17, 0.2L, 1, 1, -20 * percent},
      {397, 1, 0.5L, 0.5L, 0},
      {0, 0.1L, 1, 1, 0},
  };
  const std::vector<int16_t> samples = Synthesize(entries, 150.0L);
  const std::vector<long double> reference = ReferenceSamples(entries, 30100);
  ASSERT_EQ(samples.size(), reference.size());
  for (std::size_t t = 0; t < samples.size(); ++t) {
    const long double expected = std::clamp(reference[t], -32768.0L, 32767.0L);
    const long double fraction = expected - std::floor(expected);
    const long double tolerance = std::fabs(fraction - 0.5L) < 1e-6L ? 1.0L : 0.0L;
    ASSERT_LE(std::fabs(samples[t] - std::nearbyint(expected)), tolerance) << "t=" << t;
  }
}

// ---- the samples against the long-double synthesis ------------------------------------

// The first sample where the program differs from the long-double synthesis, as text.
std::string FirstDifference(const OvertoneSettings& overtones, uint32_t sample_count) {
  const std::optional<std::vector<int32_t>> want =
      testing::LongDoubleOvertoneSamples(overtones, sample_count);
  std::vector<int32_t> got;
  try {
    got = OvertoneSamples(overtones, sample_count);
  } catch (const RunTimeError& error) {
    if (error.number() != ErrorNumber::kFloatOverflow) throw;
    return want ? "an overflow, want samples" : "";
  }
  if (!want) return "samples, want an overflow";
  if (got.size() != want->size()) {
    return std::to_string(got.size()) + " samples, want " + std::to_string(want->size());
  }
  for (std::size_t t = 0; t < got.size(); ++t) {
    if (got[t] != (*want)[t]) {
      return "sample " + std::to_string(t) + ": " + std::to_string(got[t]) + ", want " +
             std::to_string((*want)[t]);
    }
  }
  return "";
}

std::string Describe(const OvertoneSettings& overtones) {
  std::string text;
  for (const OvertoneEntry& e : overtones.table) {
    if (e.weight == 0.0L) break;
    char row[160];
    std::snprintf(row, sizeof row, "{%.21Lg %.21Lg %.21Lg %.21Lg %.21Lg} ", e.number, e.weight,
                  e.power1, e.power2, e.phase_offset);
    text += row;
  }
  return text;
}

OvertoneSettings Settings(const std::vector<OvertoneEntry>& entries) {
  OvertoneSettings settings;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    settings.Entry(static_cast<int>(k) + 1) = entries[k];
  }
  return settings;
}

// The weight w of a second square wave beside one of weight 1 for which
// 32000 (1 - w) / (1 + w) = 31999.5 + above.
Real NearHalfWeight(Real above) {
  return (0.5L - above) / (63999.5L + above);
}

// Lists built to meet the places where double sums cannot decide a sample by
// themselves, and lists beyond what double sums can hold.
TEST(OvertoneSynthesis, EdgeListsGiveTheLongDoubleSamples) {
  struct Case {
    const char* label;
    std::vector<OvertoneEntry> entries;
    Real length;
  };
  const Real percent = 3.14159265L / 50;
  const std::vector<Case> cases = {
      // Square waves (power 0) whose scaled sums lie at halves: 32000 (1 - w) / (1 + w)
      // is 31999.5 for the first w, and a little more or less than that for the others,
      // by less than the double sums' error.
      {"halves", {{1, 1, 0, 0, 0}, {2, 0.5L / 63999.5L, 0, 0, 0}}, 150},
      {"halves, other sign", {{1, -1, 0, 0, 0}, {3, -0.5L / 63999.5L, 0, 0, 0}}, 20},
      {"above a half", {{1, 1, 0, 0, 0}, {2, NearHalfWeight(1e-13L), 0, 0, 0}}, 1},
      {"below a half", {{1, 1, 0, 0, 0}, {2, NearHalfWeight(-1e-13L), 0, 0, 0}}, 1},
      {"further above", {{1, 1, 0, 0, 0}, {3, NearHalfWeight(4e-13L), 0, 0, 0}}, 1},
      {"further below", {{1, 1, 0, 0, 0}, {3, NearHalfWeight(-4e-13L), 0, 0, 0}}, 1},
      // Every sample of a square wave reaches the peak.
      {"square", {{1, 1, 0, 0, 0}}, 150},
      {"square of two", {{1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}}, 150},
      // The plain sums nearly cancel: a tiny peak magnifies every error of the sums.
      {"tiny peak", {{-1, 1, 1, 1, 0}, {1, -0.99L, 1, 1, 0}}, 150},
      {"tinier peak", {{-1, 1, 1, 1, 0}, {1, -0.999999999L, 1, 1, 0}}, 150},
      {"cancelling", {{1, 1, 1, 1, 0}, {1, -1, 1, 1, 0}}, 150},
      // Weights and powers beyond the double sums' range, sums that overflow.
      {"huge weights", {{1, 1e300L, 1, 1, 0}, {2, 1e300L, 1, 1, 0}}, 10},
      {"weights beyond double", {{1, 1e4000L, 1, 1, 0}, {3, -1e4000L, 2, 2, 0}}, 10},
      {"overflowing sum", {{1, 1e4932L, 1, 1, 0}, {1, 1e4932L, 1, 1, 0}}, 10},
      {"tiny weights", {{1, 1e-300L, 1, 1, 0}, {2, 1e-4000L, 1, 1, 0}}, 10},
      {"huge power", {{1, 1, 5000, 5000, 0}, {2, 0.5L, 1, 1, 0}}, 10},
      {"large power", {{1, 1, 999999, 2, 0}, {2, 0.5L, 1, 1, 0}}, 10},
      // Phases beyond the stepping range: extended-precision sines, alone and powered.
      {"huge numbers",
       {{1e12L, 1, 1, 1, 0}, {-2e13L, 0.5L, 1.5L, 1.5L, 0}, {1, 0.3L, 1, 1, 0}},
       10},
      {"phase raised high", {{1, 1, -30, -1, 0}, {3, 0.5L, -9, -0.5L, 0}}, 10},
      // Large multiples: the turned-back sine passes 1, and its power overflows.
      {"large multiple", {{5e8L, 1, 1, 1, 0}, {1, 0.5L, 1, 1, 0}}, 150},
      {"large multiple powered", {{5e8L, 1, 1e6L, 1e6L, 0}, {1, 0.5L, 1, 1, 0}}, 150},
      {"every form, offsets",
       {{3, 1, 2, 3, 10 * percent},
        {-2, 0.4L, 2, -3, -30 * percent},
        {403, 0.3L, -2, 3, 0},
        {-405, 0.2L, 0.5L, 0.5L, 0},
        {807, 0.25L, 1, 1, 5 * percent},
        {-809, 0.25L, -2, -3, 0},
        {-400, 0.1L, 1, 1, 0},
        {0, 0.1L, 0, 2, 0}},
       150},
  };
  for (const Case& c : cases) {
    const OvertoneSettings overtones = Settings(c.entries);
    const uint32_t samples = PlanPatch(MenuChoice::kOvertones, c.length).generated_samples;
    EXPECT_EQ(FirstDifference(overtones, samples), "") << c.label;
  }
}

// Random lists as the dialogue stores them: numbers of every form, weights, offsets,
// powers and lengths 0..150. SONOFLET_OVERTONE_SWEEP sets the number of lists.
TEST(OvertoneSynthesis, RandomListsGiveTheLongDoubleSamples) {
  const char* const kPrefixes[] = {"", "", "", "-", "=", ">", ">-", "<", "<-"};
  const char* const kOddNumbers[] = {"0",   "2.5",  "0.75", "123.5", "399", "400",
                                     "500", "9999", "1E1",  "x",     "3 "};
  const char* const kFactors[] = {"", "1", "0.5", "-0.3", "2", "1e-3", "1000", "-1", "0.001"};
  const char* const kOffsets[] = {"", "", "0", "25", "-10", "33", "100", "250", "12.5", "-150"};
  const char* const kPowers[] = {"",    "",       "1",     "2",         "0.5", "1.5",
                                 "2 3", "2 -3",   "-2 3",  "-2 -3",     "-2",  "0",
                                 "2 ",  "3 -0.7", "0.3 2", "-1.5 -0.7", "7",   "0.1"};
  std::mt19937_64 random(20240515);
  auto pick = [&](const auto& choices) {
    return choices[random() % (sizeof choices / sizeof choices[0])];
  };
  const char* const sweep = std::getenv("SONOFLET_OVERTONE_SWEEP");
  const long lists = sweep != nullptr ? std::atol(sweep) : 80;
  for (long k = 0; k < lists; ++k) {
    OvertoneSettings overtones;
    const int count = 1 + static_cast<int>(random() % 22);
    for (int j = 1; j <= count; ++j) {
      std::string number = random() % 8 == 0
                               ? pick(kOddNumbers)
                               : std::to_string(1 + random() % (random() % 2 ? 30 : 400));
      std::string factor =
          random() % 3 == 0 ? std::to_string(1.0 / j).substr(0, 7) : pick(kFactors);
      overtones.Entry(j) =
          TakeOvertoneAnswer(pick(kPrefixes) + number, factor, pick(kOffsets), pick(kPowers));
    }
    const Real length = random() % 4 == 0 ? static_cast<Real>(random() % 301) / 2.0L
                                          : static_cast<Real>(random() % 151);
    const uint32_t samples = PlanPatch(MenuChoice::kOvertones, length).generated_samples;
    const std::string difference = FirstDifference(overtones, samples);
    ASSERT_EQ(difference, "") << "list " << k << ", " << samples
                              << " samples: " << Describe(overtones);
  }
}

TEST(OvertoneSynthesis, ShowsTheKeyPromptOnTheGraphicsScreen) {
  for (const Language language : {Language::kEnglish, Language::kDanish}) {
    testing::ScratchDirectory directory;
    testing::TestPlatform platform;
    platform.graphics.Open();
    const OvertoneSettings empty;
    OutputFile file((directory.path() / "o.pat").string());
    SampleWriter writer(file,
                        LivePlot::OfGeneratedPatch(platform.graphics, PlotStyle::kLines, 1.0L));
    SynthesizeOvertones(empty, 300, writer, platform.graphics, language);
    EXPECT_TRUE(testing::ProducesGoldenTexts(
        std::string("overtones_key_prompt.") + (language == Language::kEnglish ? "en" : "da"),
        platform.GraphicsTexts()));
  }
}

}  // namespace
}  // namespace sonoflet
