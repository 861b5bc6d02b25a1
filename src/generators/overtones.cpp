#include "generators/overtones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/errors.h"
#include "effects/signed_power.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"

namespace sonoflet {
namespace {

constexpr std::size_t kFieldLength = 20;
constexpr int kFirstRow = 2;
constexpr int kLastRow = 23;
constexpr int kHelpRow = 25;

constexpr Real kPhaseStep = 0.062832L;  // radians per sample and unit of overtone number
constexpr Real kPeriod = 6.2831853072L;
constexpr Real kQuarter1 = 1.5708L;
constexpr Real kQuarter2 = 3.1416L;
constexpr Real kQuarter3 = 4.7124L;
constexpr Real kQuarter4 = 6.2832L;
constexpr Real kPeakSample = 32000.0L;
constexpr Real kPi = 3.14159265L;  // offsets are typed in percent of a period

struct Field {
  int column;
  Bilingual prompt;
  Bilingual help;
};

// The help lines are padded to overwrite the previous one; the English overtone line
// is two characters shorter than the rest.
constexpr Field kOvertoneField = {
    2,
    {"Overtone: ", "Overtone: "},
    {" Enter overtone (1=basic tone / nothing entered starts creation of patch).",
     " Indtast overtone (1=grundtonen / ingen indtastning danner \"patch\").         "}};
constexpr Field kFactorField = {
    22,
    {"Factor  : ", "Vægtning: "},
    {" Factor is the influence, the (over)tone has in the waveform. (1=total).    ",
     " Vægtning er den indflydelse, (over)tonen har på den samlede lyd. (1=fuld). "}};
constexpr Field kOffsetField = {
    42,
    {"Offset : ", "Forskyd: "},
    {" The offset, the chosen (over)tone will have in relation to 0. (0-100).     ",
     " Forskydningen, som den valgte (over)tone har i forhold til 0. (0-100).     "}};
constexpr Field kPowerField = {
    56,
    {"  Power : ", "  Potens: "},
    {" The chosen (over)tone could be raised to a power.                          ",
     " Den valgte (over)tone kan opløftes til en potens.                          "}};

constexpr Bilingual kPressAKey = {"Press a key", "Tryk en tast"};

std::string AskField(TextScreen& screen, Keyboard& keyboard, Language language, const Field& field,
                     int row) {
  WriteAt(screen, 1, kHelpRow, field.help.In(language));
  WriteAt(screen, field.column, row, field.prompt.In(language));
  return ReadLine(screen, keyboard, kFieldLength);
}

// The form code of the prefixes ">" (+400), ">-" (-400), "<" (+800) and "<-" (-800),
// taken off the text; the "-" stays as the sign of the number.
Real TakeFormCode(std::string& text) {
  Real code = 0.0L;
  if (!text.empty() && text.front() == '>') {
    text.erase(0, 1);
    code = !text.empty() && text.front() == '-' ? -400.0L : 400.0L;
  }
  if (!text.empty() && text.front() == '<') {
    text.erase(0, 1);
    code = !text.empty() && text.front() == '-' ? -800.0L : 800.0L;
  }
  return code;
}

bool IsFinite(Real value) {
  return std::isfinite(value);
}

constexpr Real kTwoPi = 6.283185307179586476925286766559L;
constexpr Real kInverseTwoPi = 1.0L / kTwoPi;
constexpr Real kInversePeriod = 1.0L / kPeriod;
// Beyond this a phase has lost its fraction of a period anyway.
constexpr Real kLargestReducedPhase = 1.0e12L;

// sin of a phase of at most one period either side of 0. The phase is exact to
// extended precision; double precision sin keeps every sample within a millionth of
// a step of the extended result, at a fraction of its cost.
Real SineOfReduced(Real x) {
  return static_cast<Real>(std::sin(static_cast<double>(x)));
}

// The whole periods in a phase, toward 0, give or take one: counted in double
// precision, whose conversion to an integer is much cheaper than extended precision's.
Real WholePeriods(Real x, Real inverse_period) {
  const double periods = static_cast<double>(x) * static_cast<double>(inverse_period);
  return static_cast<Real>(static_cast<int64_t>(periods));
}

// sin of any phase: reduced to within half a period of 0 first, 0 where the phase has
// no meaning (it overflowed).
Real Sine(Real x) {
  if (!IsFinite(x)) return 0.0L;
  if (std::fabs(x) > kLargestReducedPhase) return std::sin(x);
  // Whole periods toward 0 (a plain conversion is much cheaper than the rounding
  // functions); the rest lies within one period either side.
  return SineOfReduced(x - WholePeriods(x, kInverseTwoPi) * kTwoPi);
}

// The phase brought within one period as subtracting (adding) one period while it is
// above (below) one period would bring it: into 0..period from above and
// -period..0 from below; a phase within one period either side stays as it is.
Real ReduceToOnePeriod(Real x) {
  if (x > kPeriod) {
    if (x > kLargestReducedPhase) return std::fmod(x, kPeriod);
    Real r = x - WholePeriods(x, kInversePeriod) * kPeriod;
    while (r > kPeriod) r -= kPeriod;
    while (r <= 0.0L) r += kPeriod;
    return r;
  }
  if (x < -kPeriod) {
    if (x < -kLargestReducedPhase) return std::fmod(x, kPeriod);
    Real r = x - WholePeriods(x, kInversePeriod) * kPeriod;
    while (r < -kPeriod) r += kPeriod;
    while (r >= 0.0L) r -= kPeriod;
    return r;
  }
  return x;
}

// Where the overtone's period runs: its multiple of the fundamental.
Real Multiple(Real number) {
  Real a = std::fabs(number);
  if (a > 400.0L) a -= 400.0L;
  if (a > 400.0L) a -= 400.0L;
  return a;
}

// What the sums need of an overtone, worked out once per patch.
struct PreparedOvertone {
  const OvertoneEntry* entry = nullptr;
  Real plain_multiple = 0.0L;   // |v|, or 1 for v = 0 (the first pass)
  Real formed_multiple = 0.0L;  // v without its form code, or 1 for v = 0
  OvertoneForm form;
};

using PreparedList = std::array<PreparedOvertone, kOvertoneTableSize>;

PreparedList Prepare(const OvertoneSettings& overtones, int count) {
  PreparedList list{};
  for (int j = 1; j <= count; ++j) {
    const OvertoneEntry& entry = overtones.Entry(j);
    PreparedOvertone& prepared = list.at(static_cast<std::size_t>(j - 1));
    prepared.entry = &entry;
    prepared.plain_multiple = entry.number != 0.0L ? std::fabs(entry.number) : 1.0L;
    prepared.formed_multiple = entry.number != 0.0L ? Multiple(entry.number) : 1.0L;
    prepared.form = OvertoneFormOf(entry.number);
  }
  return list;
}

// The phase of an overtone in the first pass, which treats every overtone as a sine of
// its stored number.
Real PlainPhase(const PreparedOvertone& overtone, int64_t t) {
  Real x = kPhaseStep * static_cast<Real>(t);
  if (overtone.entry->number != 0.0L) x *= overtone.plain_multiple;
  return x + overtone.entry->phase_offset;
}

// The phase of an overtone in the second pass, before a half-wave form negates it.
Real FormedPhase(const PreparedOvertone& overtone, int64_t t) {
  const auto time = static_cast<Real>(t);
  const Real x = overtone.entry->number != 0.0L ? overtone.formed_multiple * time * kPhaseStep
                                                : kPhaseStep * time;
  return x + overtone.entry->phase_offset;
}

// The weighted contribution of one overtone in its form, for the second pass.
Real FormedContribution(const PreparedOvertone& overtone, int64_t t) {
  const OvertoneEntry& entry = *overtone.entry;
  const Real power = ChoosePower(entry, t);
  const Real v = entry.number;
  Real x = FormedPhase(overtone, t);
  if (overtone.form.half_wave) x = -x;
  Real y = OvertoneShape(x, entry, overtone.form);
  if (v > 400.0L) y = std::fabs(y);
  if (v < -400.0L) y = -std::fabs(y);
  if (power != 1.0L) y = SignedPower(y, power);
  return entry.weight * y;
}

constexpr uint32_t kBlockSamples = 256;
using BlockSums = std::array<Real, kBlockSamples>;

// sin and cos of a phase, each to double precision.
struct SineCosine {
  double sine = 0.0;
  double cosine = 1.0;
};

SineCosine SineCosineOf(Real x) {
  if (!IsFinite(x)) return {0.0, 0.0};
  if (std::fabs(x) > kLargestReducedPhase) {
    return {static_cast<double>(std::sin(x)), static_cast<double>(std::cos(x))};
  }
  const auto r = static_cast<double>(x - WholePeriods(x, kInverseTwoPi) * kTwoPi);
  return {std::sin(r), std::cos(r)};
}

// A sine that advances by a fixed phase step from sample to sample: each step turns
// the pair (sin, cos) by the step, which costs a few multiplications instead of a
// sine. Started afresh at every block, its error stays below 1e-13.
class SineStepper {
 public:
  SineStepper(Real start_phase, Real step) : now_(SineCosineOf(start_phase)) {
    const auto step_radians = static_cast<double>(step);
    step_sine_ = std::sin(step_radians);
    step_cosine_ = std::cos(step_radians);
  }
  double Sine() const { return now_.sine; }
  double Cosine() const { return now_.cosine; }
  void Step() {
    const double sine = now_.sine * step_cosine_ + now_.cosine * step_sine_;
    now_.cosine = now_.cosine * step_cosine_ - now_.sine * step_sine_;
    now_.sine = sine;
  }

 private:
  SineCosine now_;
  double step_sine_ = 0.0;
  double step_cosine_ = 1.0;
};

// The first pass of one overtone over a block.
void AddPlainBlock(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                   BlockSums& sums) {
  const OvertoneEntry& entry = *overtone.entry;
  if (!(std::fabs(PlainPhase(overtone, first)) < kLargestReducedPhase &&
        std::fabs(PlainPhase(overtone, first + length)) < kLargestReducedPhase)) {
    for (uint32_t i = 0; i < length; ++i) {
      const auto t = static_cast<int64_t>(first + i);
      const Real power = ChoosePower(entry, t);
      const Real s = Sine(PlainPhase(overtone, t));
      sums[i] += entry.weight * (power == 1.0L ? s : SignedPower(s, power));
    }
    return;
  }
  const Real step = kPhaseStep * overtone.plain_multiple;
  SineStepper sine(PlainPhase(overtone, first), step);
  for (uint32_t i = 0; i < length; ++i, sine.Step()) {
    const Real power = ChoosePower(entry, static_cast<int64_t>(first + i));
    const auto s = static_cast<Real>(sine.Sine());
    sums[i] += entry.weight * (power == 1.0L ? s : SignedPower(s, power));
  }
}

// Whether the second pass of an overtone can step its sine: every form but the one
// whose phase is raised to a power.
bool SteppedForm(const PreparedOvertone& overtone) {
  const OvertoneEntry& entry = *overtone.entry;
  return !(entry.power1 < 0.0L && entry.power2 < 0.0L);
}

// The second pass of one overtone over a block.
void AddFormedBlock(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                    BlockSums& sums) {
  const OvertoneEntry& entry = *overtone.entry;
  const bool phases_in_range =
      std::fabs(FormedPhase(overtone, first)) < kLargestReducedPhase &&
      std::fabs(FormedPhase(overtone, first + length)) < kLargestReducedPhase;
  if (!SteppedForm(overtone) || !phases_in_range) {
    for (uint32_t i = 0; i < length; ++i) {
      sums[i] += FormedContribution(overtone, static_cast<int64_t>(first + i));
    }
    return;
  }
  // The shape takes the phase reduced by the period 6.2831853072, a little more than
  // 2 pi: the reduced phase of a sample n periods on is x - n * 2 pi - n * excess, and
  // its sine that of x turned back by n * excess (at most some 1e-6 radians). The
  // reduced phase itself, which the quarter gate tests, is worked out in double
  // precision: it is off by 1e-10 at most, and a sample so close to a quarter's end
  // that this matters is one in billions.
  constexpr double kPeriodRadians = static_cast<double>(kPeriod);
  constexpr double kExcess = static_cast<double>(kPeriod - kTwoPi);
  const OvertoneForm& form = overtone.form;
  const Real v = entry.number;
  const Real step = overtone.formed_multiple * kPhaseStep;
  SineStepper sine(FormedPhase(overtone, first), step);
  const auto phase_offset = static_cast<double>(entry.phase_offset);
  const auto double_step = static_cast<double>(step);
  for (uint32_t i = 0; i < length; ++i, sine.Step()) {
    const int64_t t = first + i;
    // The phase before a half-wave form negates it, brought into 0..period.
    const double x = double_step * static_cast<double>(t) + phase_offset;
    auto periods = static_cast<double>(static_cast<int64_t>(x * (1.0 / kPeriodRadians)));
    double reduced = x - periods * kPeriodRadians;
    if (reduced < 0.0) {
      reduced += kPeriodRadians;
      periods -= 1.0;
    }
    Real y = 0.0L;
    const bool gated = form.quarter_gate && ((reduced > 1.5708 && reduced < 3.1416) ||
                                             (reduced > 4.7124 && reduced < 6.2832));
    if (!gated) {
      const double turn = periods * kExcess;
      y = static_cast<Real>(sine.Sine() * (1.0 - 0.5 * turn * turn) - sine.Cosine() * turn);
    }
    if (form.half_wave) {
      y = form.negative_half ? std::min(y, 0.0L) : std::max(y, 0.0L);
    }
    if (v > 400.0L) y = std::fabs(y);
    if (v < -400.0L) y = -std::fabs(y);
    const Real power = ChoosePower(entry, t);
    if (power != 1.0L) y = SignedPower(y, power);
    sums[i] += entry.weight * y;
  }
}

// The sums of a block of samples, worked out overtone by overtone; each sample still
// adds its overtones in list order.
template <typename AddBlock>
void SumBlock(const PreparedList& list, int count, uint32_t first, uint32_t length,
              AddBlock&& add_block, BlockSums& sums) {
  sums.fill(0.0L);
  for (int j = 0; j < count; ++j) {
    add_block(list[static_cast<std::size_t>(j)], first, length, sums);
  }
}

// Both passes visit the samples 0..N in blocks.
template <typename PerBlock>
void ForEachBlock(uint32_t samples, PerBlock&& per_block) {
  for (uint32_t first = 0; first < samples; first += kBlockSamples) {
    per_block(first, std::min(kBlockSamples, samples - first));
  }
}

// A sum or a scaled sample beyond the largest real is a floating-point overflow, which
// ends the program before anything of the patch is put in place.
void CheckOverflow(Real value) {
  if (!IsFinite(value)) {
    throw RunTimeError(ErrorNumber::kFloatOverflow, "floating-point overflow in the overtone sum");
  }
}

// The sample of a sum: the measured peak maps to 32,000. Forms that the plain sum does
// not measure can pass the peak; they are held to the 16-bit range instead of
// wrapping.
int32_t ScaledSample(Real sum, Real peak) {
  const Real scaled = sum / peak * kPeakSample;
  CheckOverflow(scaled);
  // Rounded to even in the program's rounding mode; lrint does not save and restore the
  // floating-point state as the general rounding does, which costs more than the sum.
  return static_cast<int32_t>(std::lrint(std::clamp(scaled, -32768.0L, 32767.0L)));
}

}  // namespace

OvertoneEntry TakeOvertoneAnswer(std::string overtone, std::string factor, std::string offset,
                                 std::string power) {
  overtone = Cut(overtone, kFieldLength);
  if (!overtone.empty() && overtone.front() == '=') overtone.front() = '-';
  if (factor.empty()) factor = "1";
  if (power.empty()) power = "1";
  if (offset.empty()) offset = "0";

  OvertoneEntry entry;
  const Real code = TakeFormCode(overtone);
  entry.number = ReadReal(overtone) + code;
  entry.weight = ReadReal(Cut(factor, kFieldLength));
  power = Cut(power, kFieldLength);
  if (const auto blank = power.find(' '); blank != std::string::npos) {
    entry.power1 = ReadReal(std::string_view(power).substr(0, blank));
    entry.power2 = ReadReal(std::string_view(power).substr(blank + 1));
  } else {
    entry.power1 = ReadReal(power);
    entry.power2 = entry.power1 < 0.0L ? -1.0L : entry.power1;
  }
  entry.phase_offset = ReadReal(Cut(offset, kFieldLength)) * kPi / 50.0L;
  return entry;
}

void EnterOvertones(OvertoneSettings& overtones, Language language, Platform& platform) {
  TextScreen& screen = platform.text;
  Keyboard& keyboard = platform.keyboard;
  while (overtones.dialogue_row >= kFirstRow && overtones.dialogue_row <= kLastRow) {
    const int row = overtones.dialogue_row;
    if (row == kFirstRow) screen.Clear();
    const std::string overtone = AskField(screen, keyboard, language, kOvertoneField, row);
    if (overtone.empty()) return;
    const std::string factor = AskField(screen, keyboard, language, kFactorField, row);
    const std::string offset = AskField(screen, keyboard, language, kOffsetField, row);
    const std::string power = AskField(screen, keyboard, language, kPowerField, row);
    overtones.Entry(row - 1) = TakeOvertoneAnswer(overtone, factor, offset, power);
    ++overtones.dialogue_row;
  }
}

int OvertoneCount(const OvertoneSettings& overtones) {
  int count = 0;
  while (count < kOvertoneTableSize && overtones.Entry(count + 1).weight != 0.0L) ++count;
  return count;
}

Real ChoosePower(const OvertoneEntry& entry, int64_t t) {
  const Real p1 = entry.power1;
  const Real p2 = entry.power2;
  Real power = 0.0L;
  if (p1 > 0.0L && p2 > 0.0L) {
    power = t % 100 < 50 ? p1 : p2;
  } else if (p1 > 0.0L && p2 < 0.0L) {
    power = t % 200 < 100 ? p1 : p2;
  } else if (p1 < 0.0L && p2 > 0.0L) {
    power = t % 50 < 25 ? p1 : p2;
  } else if (p1 < 0.0L && p2 < 0.0L) {
    power = p2;  // the phase itself is raised to |p1| (OvertoneShape)
  }
  return std::fabs(power);
}

OvertoneForm OvertoneFormOf(Real number) {
  OvertoneForm form;
  form.quarter_gate = number > -400.0L && number < 0.0L;
  form.half_wave = std::fabs(number) > 800.0L;
  form.negative_half = number < -800.0L;
  return form;
}

Real OvertoneShape(Real x, const OvertoneEntry& entry, const OvertoneForm& form) {
  if (!IsFinite(x)) return 0.0L;
  x = ReduceToOnePeriod(x);
  if (form.half_wave && x > 0.0L) x -= kPeriod;
  if (!form.half_wave && x < 0.0L) x += kPeriod;

  const Real magnitude = std::fabs(x);
  if (form.quarter_gate && ((magnitude > kQuarter1 && magnitude < kQuarter2) ||
                            (magnitude > kQuarter3 && magnitude < kQuarter4))) {
    x = 0.0L;
  }
  if (entry.power1 < 0.0L && entry.power2 < 0.0L) {
    return Sine(SignedPower(std::fabs(x), std::fabs(entry.power1)));
  }
  if (x >= 0.0L) return SineOfReduced(x);
  const Real s = SineOfReduced(std::fabs(x));
  if (form.negative_half) return s < 0.0L ? s : 0.0L;
  return s > 0.0L ? s : 0.0L;
}

void SynthesizeOvertones(const OvertoneSettings& overtones, uint32_t sample_count,
                         SampleWriter& writer, GraphicsScreen& graphics, Language language) {
  const int count = OvertoneCount(overtones);
  const PreparedList list = Prepare(overtones, count);

  BlockSums sums{};
  Real peak = 0.0L;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    SumBlock(list, count, first, length, AddPlainBlock, sums);
    for (uint32_t i = 0; i < length; ++i) {
      CheckOverflow(sums[i]);
      peak = std::max(peak, std::fabs(sums[i]));
    }
  });
  // An empty list, or one whose plain sum is 0 everywhere, is a silent patch.
  const bool silent = peak == 0.0L;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    SumBlock(list, count, first, length, AddFormedBlock, sums);
    for (uint32_t i = 0; i < length; ++i) {
      CheckOverflow(sums[i]);
      writer.Put(silent ? 0 : ScaledSample(sums[i], peak));
    }
  });

  graphics.OutTextXY(4, 4, kPressAKey.In(language));
}

}  // namespace sonoflet
