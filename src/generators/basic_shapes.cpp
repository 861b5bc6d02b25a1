#include "generators/basic_shapes.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "effects/signed_power.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"

namespace sonoflet {
namespace {

constexpr std::size_t kLineLength = 40;
constexpr std::size_t kAsymmetryHelpWidth = 76;
constexpr std::size_t kPowerHelpWidth = 77;
constexpr int32_t kFullScale = 32767;
constexpr int32_t kNegativeBase = 65535;  // a negative sample x is written as 65,535 - x

constexpr std::array<Bilingual, 6> kAsymmetryHelp = {{
    {" Enter asymmetric deviation (50=symmetric).",
     " Indtast asymmetrisk afvigelse. (50=symmetrisk)."},
    {"", ""},
    {" You can enter two values (seperated by spaces).",
     " Det er muligt at indtaste to værdier (adskilt med mellemrum)."},
    {" For example: 30 60  , meaning that the sound will contain double asymmetry.",
     " Eksempelvis: 30 60  , hvorefter lyden vil indeholde dobbelt asymmetri."},
    {" If you enter >, < or = before the value(s), you will obtain an offset.",
     " Hvis der tastes >, < eller = før værdierne, opnås en tidsforskydning."},
    {" If you enter - before the value(s), the sound characteristics is changed.",
     " Hvis der tastes - før værdierne, vil lydkarakteristikken blive ændret."},
}};

constexpr Bilingual kSymmetryLabel = {" Symmetry               : 50",
                                      " Symmetri               : 50"};

constexpr std::array<Bilingual, 6> kPowerHelp = {{
    {" Enter power. ( < 1 = more flat shape / > 1 = more sharp shape).",
     " Indtast potens. ( < 1 = mere rund form / > 1 = mere spids form)."},
    {"", ""},
    {"", ""},
    {" It is possible to enter two values (seperated by spaces).",
     " Det er muligt at indtaste to værdier (adskilt med mellemrum)."},
    {" Ex.:  0.7 1.5 , which means that the sound will contain double deviation.",
     " Eks.: 0.7 1.5 , hvorefter lyden vil indeholde dobbelt eksp.afvigelse."},
    {" >, <, = and - preceding the power makes special effects and can be combined.",
     " >, <, = og - før potensen laver specialeffekter og kan kombineres."},
}};

constexpr Bilingual kPowerLabel = {" Power                  : 1", " Potens                 : 1"};

void ShowBlock(TextScreen& screen, Language language, const std::array<Bilingual, 6>& lines,
               std::size_t width) {
  for (const Bilingual& line : lines) {
    screen.WriteLine(Padded(line.In(language), width));
  }
}

// Splits at the first blank: `first` keeps the text before it, the result is the text
// after it; without a blank both are the whole line.
std::string SplitAtBlank(std::string& first) {
  const auto blank = first.find(' ');
  if (blank == std::string::npos) return first;
  std::string second = first.substr(blank + 1);
  first.resize(blank);
  return second;
}

// The offset marks "<", ">", "=" in this order, each taken off the front when it
// stands there.
ShapeOffset TakeOffsetMarks(std::string& text) {
  ShapeOffset offset = ShapeOffset::kNone;
  const std::array<std::pair<char, ShapeOffset>, 3> marks = {{{'<', ShapeOffset::kOneRampEarlier},
                                                              {'>', ShapeOffset::kOneRampLater},
                                                              {'=', ShapeOffset::kTwoRampsLater}}};
  for (const auto& [mark, value] : marks) {
    if (!text.empty() && text.front() == mark) {
      offset = value;
      text.erase(0, 1);
    }
  }
  return offset;
}

// The power marks anywhere in the text, each once, and the power in what is left.
Real TakePowerMarks(std::string text, PowerMarks& marks) {
  marks = PowerMarks{};
  if (text.empty()) return 1.0L;
  const std::array<std::pair<char, bool PowerMarks::*>, 5> kinds = {{{'<', &PowerMarks::less},
                                                                     {'>', &PowerMarks::greater},
                                                                     {'=', &PowerMarks::equal},
                                                                     {'+', &PowerMarks::plus},
                                                                     {'-', &PowerMarks::minus}}};
  for (const auto& [mark, field] : kinds) {
    if (const auto at = text.find(mark); at != std::string::npos) {
      marks.*field = true;
      text.erase(at, 1);
    }
  }
  return ReadReal(text);
}

// The four ramp kinds of a period.
enum class Ramp { kNegativeRising, kPositiveRising, kPositiveFalling, kNegativeFalling };

// When a slot takes the other power instead of its own; m1 and m2 say whether "-" was
// typed with the first and with the second power.
enum class Swap { kNever, kM1, kM2, kEither, kExactlyOne, kM1NotM2 };

// Which marks of the period's own power silence a slot.
enum class Silence { kNever, kLess, kGreater, kLessOrGreater };

struct Slot {
  int first_offset;  // the slot runs for offsets first_offset..last_offset
  int last_offset;
  Ramp ramp;
  bool second_power;  // its own power is Power2 (else Power1)
  Swap swap;
  Silence silence;
};

// A period starts one ramp earlier with "<" (offset 0) and one or two later with ">"
// (2) or "=" (3); every offset runs four consecutive slots.
constexpr std::array<Slot, 7> kPeriodA = {{
    {0, 0, Ramp::kNegativeRising, true, Swap::kNever, Silence::kNever},
    {0, 1, Ramp::kPositiveRising, false, Swap::kNever, Silence::kLess},
    {0, 2, Ramp::kPositiveFalling, false, Swap::kM1, Silence::kGreater},
    {0, 3, Ramp::kNegativeFalling, true, Swap::kExactlyOne, Silence::kLessOrGreater},
    {1, 3, Ramp::kNegativeRising, true, Swap::kM2, Silence::kNever},
    {2, 3, Ramp::kPositiveRising, false, Swap::kM2, Silence::kLess},
    {3, 3, Ramp::kPositiveFalling, false, Swap::kEither, Silence::kLessOrGreater},
}};

constexpr std::array<Slot, 7> kPeriodB = {{
    {0, 0, Ramp::kNegativeRising, true, Swap::kM2, Silence::kNever},
    {0, 1, Ramp::kPositiveRising, false, Swap::kM2, Silence::kLess},
    {0, 2, Ramp::kPositiveFalling, false, Swap::kEither, Silence::kGreater},
    {0, 3, Ramp::kNegativeFalling, true, Swap::kM1NotM2, Silence::kLessOrGreater},
    {1, 3, Ramp::kNegativeRising, true, Swap::kNever, Silence::kNever},
    {2, 3, Ramp::kPositiveRising, false, Swap::kNever, Silence::kLess},
    {3, 3, Ramp::kPositiveFalling, false, Swap::kM1, Silence::kGreater},
}};

bool Swaps(Swap swap, bool m1, bool m2) {
  switch (swap) {
    case Swap::kNever:
      return false;
    case Swap::kM1:
      return m1;
    case Swap::kM2:
      return m2;
    case Swap::kEither:
      return m1 || m2;
    case Swap::kExactlyOne:
      return m1 != m2;
    case Swap::kM1NotM2:
      return m1 && !m2;
  }
  return false;
}

bool Silences(Silence silence, const PowerMarks& marks) {
  switch (silence) {
    case Silence::kNever:
      return false;
    case Silence::kLess:
      return marks.less;
    case Silence::kGreater:
      return marks.greater;
    case Silence::kLessOrGreater:
      return marks.less || marks.greater;
  }
  return false;
}

int RampLength(const StretchLengths& lengths, Ramp ramp) {
  switch (ramp) {
    case Ramp::kNegativeRising:
      return lengths.q1;
    case Ramp::kPositiveRising:
      return lengths.q2;
    case Ramp::kPositiveFalling:
      return lengths.q3;
    case Ramp::kNegativeFalling:
      return lengths.q4;
  }
  return 0;
}

// Sample j (1..n) of a ramp of length n with power p.
int32_t RampSample(Ramp ramp, int j, int n, Real power) {
  const bool negative = ramp == Ramp::kNegativeRising || ramp == Ramp::kNegativeFalling;
  if (power == 0.0L) {
    // A zero power holds the full-scale level of the half the ramp moves away from.
    const bool high = ramp == Ramp::kNegativeRising || ramp == Ramp::kPositiveRising;
    return high ? kFullScale : -kFullScale;
  }
  const Real falling = static_cast<Real>(n - j) / static_cast<Real>(n);
  const bool rising_from_zero = ramp == Ramp::kPositiveRising || ramp == Ramp::kNegativeFalling;
  const Real base = rising_from_zero ? 1.0L - falling : falling;
  // A negative power (typed as two minus signs) lifts the ramp past full scale; it is
  // held there so that no sample wraps.
  const Real scaled = std::min(SignedPower(base, power) * kFullScale, Real{kFullScale});
  const auto x = static_cast<int32_t>(RoundToInteger(std::max(scaled, 0.0L)));
  return negative ? kNegativeBase - x : x;
}

}  // namespace

void ShowAsymmetryHelp(TextScreen& screen, Language language) {
  ShowBlock(screen, language, kAsymmetryHelp, kAsymmetryHelpWidth);
}

void ShowPowerHelp(TextScreen& screen, Language language) {
  ShowBlock(screen, language, kPowerHelp, kPowerHelpWidth);
}

void TakeAsymmetryAnswer(BasicShapeSettings& settings, std::string line) {
  line = Cut(line, kLineLength);
  if (!line.empty() && line.back() == ' ') line.pop_back();
  std::string second = SplitAtBlank(line);
  settings.offset1 = TakeOffsetMarks(line);
  settings.asymmetry1 = line.empty() ? 50.0L : ReadReal(line);
  settings.offset2 = TakeOffsetMarks(second);
  if (!second.empty()) {
    settings.asymmetry2 = ReadReal(second);
  } else {
    settings.offset2 = settings.offset1;
    settings.asymmetry2 = 50.0L;
  }
}

void TakePowerAnswer(BasicShapeSettings& settings, const std::string& line) {
  std::string first = Cut(line, kLineLength);
  const std::string second = SplitAtBlank(first);
  settings.power1 = TakePowerMarks(first, settings.marks1);
  settings.power2 = TakePowerMarks(second, settings.marks2);
}

void EnterBasicShapes(BasicShapeSettings& settings, Language language, Platform& platform) {
  TextScreen& screen = platform.text;

  screen.GotoXY(1, 15);
  ShowAsymmetryHelp(screen, language);
  WriteAt(screen, 4, 6, kSymmetryLabel.In(language));
  screen.GotoXY(30, 6);
  TakeAsymmetryAnswer(settings, ReadLine(screen, platform.keyboard, kLineLength));

  screen.GotoXY(1, 15);
  ShowPowerHelp(screen, language);
  WriteAt(screen, 4, 8, kPowerLabel.In(language));
  screen.GotoXY(30, 8);
  TakePowerAnswer(settings, ReadLine(screen, platform.keyboard, kLineLength));
}

StretchLengths StretchLengthsFor(Real asymmetry) {
  const Real magnitude = std::min(std::fabs(asymmetry), 100.0L);
  const auto ha = static_cast<int>(RoundToInteger(magnitude * 50.0L / 100.0L));
  const auto hb = static_cast<int>(RoundToInteger((100.0L - magnitude) * 50.0L / 100.0L));
  const bool positive = asymmetry >= 0.0L;
  return {hb, positive ? hb : ha, ha, positive ? ha : hb};
}

PeriodSamples BasicShapePeriod(const BasicShapeSettings& settings, bool period_b) {
  const std::array<Slot, 7>& slots = period_b ? kPeriodB : kPeriodA;
  const StretchLengths lengths =
      StretchLengthsFor(period_b ? settings.asymmetry2 : settings.asymmetry1);
  const int offset = static_cast<int>(period_b ? settings.offset2 : settings.offset1);
  const PowerMarks& marks = period_b ? settings.marks2 : settings.marks1;
  const bool m1 = settings.marks1.minus;
  const bool m2 = settings.marks2.minus;

  PeriodSamples samples{};
  std::size_t next = 0;
  for (const Slot& slot : slots) {
    if (offset < slot.first_offset || offset > slot.last_offset) continue;
    const bool second = slot.second_power != Swaps(slot.swap, m1, m2);
    const Real power = second ? settings.power2 : settings.power1;
    const bool silenced = Silences(slot.silence, marks);
    const int n = RampLength(lengths, slot.ramp);
    for (int j = 1; j <= n; ++j) {
      int32_t value = silenced ? 0 : RampSample(slot.ramp, j, n, power);
      // Half-wave marks act on negative samples only (the flat -32,767 is not one).
      if (value > kFullScale && marks.plus) value = 0;
      if (value > kFullScale && marks.equal) value = kNegativeBase - value;
      samples.at(next++) = value;
    }
  }
  return samples;
}

void GenerateBasicShapes(BasicShapeSettings& settings, Real length_in_use, SampleWriter& writer) {
  // A period depends only on the settings, so each of the two is computed once and
  // streamed as often as the length asks.
  const PeriodSamples period_a = BasicShapePeriod(settings, false);
  const PeriodSamples period_b = BasicShapePeriod(settings, true);
  auto stream = [&](const PeriodSamples& period) {
    for (const int32_t value : period) writer.Put(value);
  };

  const Real length = length_in_use;
  const Real periods_length = length == 0.0L ? 1.0L : length;
  const int64_t pairs = TruncateToInteger(periods_length + 0.999L);
  for (int64_t k = 0; k < pairs; ++k) {
    stream(period_a);
    stream(period_b);
  }
  if (length != 0.0L) stream(period_a);
  settings.offset1 = ShapeOffset::kOneRampEarlier;
  settings.offset2 = ShapeOffset::kOneRampEarlier;
}

}  // namespace sonoflet
