#include "generators/overtones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/little_endian.h"
#include "effects/signed_power.h"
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
