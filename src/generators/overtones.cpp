#include "generators/overtones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/errors.h"
#include "effects/fast_rounding.h"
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

// sin and cos of a phase, each to double precision.
struct SineCosine {
  double sine = 0.0;
  double cosine = 1.0;
};

// The second pass of a stepped overtone. The shape takes the phase reduced by the
// period 6.2831853072, a little more than 2 pi: the reduced phase of a sample n periods
// on is x - n * 2 pi - n * excess, and its sine that of x turned back by n * excess (at
// most some 1e-6 radians). The reduced phase itself, which the quarter gate tests, is
// worked out in double precision: it is off by 1e-10 at most, and a sample so close to
// a quarter's end that this matters is one in billions.
struct FormedStepping {
  double step_radians = 0.0;
  double phase_offset = 0.0;
  OvertoneForm form;
  bool rectified = false;             // v > 400: the absolute value
  bool negatively_rectified = false;  // v < -400: its negation
  bool plain = false;                 // none of the above, nor a gate or half-wave
};

FormedStepping FormedSteppingOf(const OvertoneEntry& entry, const OvertoneForm& form, Real step) {
  FormedStepping stepping;
  stepping.step_radians = static_cast<double>(step);
  stepping.phase_offset = static_cast<double>(entry.phase_offset);
  stepping.form = form;
  stepping.rectified = entry.number > 400.0L;
  stepping.negatively_rectified = entry.number < -400.0L;
  stepping.plain =
      !(stepping.rectified || stepping.negatively_rectified || form.quarter_gate || form.half_wave);
  return stepping;
}

// The formed value of a plain form, s (1 - turn^2 / 2) - c turn with turn = periods *
// excess, is summed as s - c (alpha t + beta), where alpha t + beta = x / period *
// excess (x = step t + offset). periods and x / period differ by less than 2.01, so
// each value is off by at most (2.01 excess + turn^2 / 2 + 8u (1 + |turn|)) times the
// stepped sines' bound; the error bound takes that in.
struct LinearTurn {
  double per_sample = 0.0;  // alpha
  double at_zero = 0.0;     // beta
};

LinearTurn LinearTurnOf(const FormedStepping& stepping) {
  constexpr double kTurnPerRadian =
      static_cast<double>(kPeriod - kTwoPi) / static_cast<double>(kPeriod);
  return {stepping.step_radians * kTurnPerRadian, stepping.phase_offset * kTurnPerRadian};
}

// What the sums need of an overtone, worked out once per patch.
struct PreparedOvertone {
  const OvertoneEntry* entry = nullptr;
  Real plain_multiple = 0.0L;   // |v|, or 1 for v = 0 (the first pass)
  Real formed_multiple = 0.0L;  // v without its form code, or 1 for v = 0
  // The phase steps of the two passes and the turns by them, for the stepped sines.
  Real plain_step = 0.0L;
  Real formed_step = 0.0L;
  SineCosine plain_turn;
  SineCosine formed_turn;
  OvertoneForm form;
  FormedStepping stepping;  // of the second pass's stepped sine
  LinearTurn linear;        // of its turn, for a plain form in the double sums
  // Whether the phases stay within the stepping range over the whole patch (they grow
  // with t, so the ends of the patch tell), which spares checking block by block.
  bool plain_phases_step = false;
  bool formed_phases_step = false;
  // The power alternates every power_run samples (25, 50 or 100, as its choice looks at
  // t mod 50, 100 or 200), or is constant_power throughout (power_run 0).
  int64_t power_run = 0;
  Real constant_power = 0.0L;
  bool unit_power = false;  // the power is 1 at every sample
};

// How often the choice of power can change.
int64_t PowerRunOf(const OvertoneEntry& entry) {
  const Real p1 = entry.power1;
  const Real p2 = entry.power2;
  if (p1 > 0.0L && p2 > 0.0L) return 50;
  if (p1 > 0.0L && p2 < 0.0L) return 100;
  if (p1 < 0.0L && p2 > 0.0L) return 25;
  return 0;
}

using PreparedList = std::array<PreparedOvertone, kOvertoneTableSize>;

// The turn of a stepped sine by its phase step.
SineCosine TurnBy(Real step) {
  const auto step_radians = static_cast<double>(step);
  return {std::sin(step_radians), std::cos(step_radians)};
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

// Whether the phases at a block's ends stay within the range where a stepped sine
// holds.
bool PhasesStep(Real start, Real end) {
  return std::fabs(start) < kLargestReducedPhase && std::fabs(end) < kLargestReducedPhase;
}

PreparedList Prepare(const OvertoneSettings& overtones, int count, uint32_t sample_count) {
  PreparedList list{};
  for (int j = 1; j <= count; ++j) {
    const OvertoneEntry& entry = overtones.Entry(j);
    PreparedOvertone& prepared = list.at(static_cast<std::size_t>(j - 1));
    prepared.entry = &entry;
    prepared.plain_multiple = entry.number != 0.0L ? std::fabs(entry.number) : 1.0L;
    prepared.formed_multiple = entry.number != 0.0L ? Multiple(entry.number) : 1.0L;
    prepared.plain_step = kPhaseStep * prepared.plain_multiple;
    prepared.formed_step = prepared.formed_multiple * kPhaseStep;
    prepared.plain_turn = TurnBy(prepared.plain_step);
    prepared.formed_turn = TurnBy(prepared.formed_step);
    prepared.form = OvertoneFormOf(entry.number);
    prepared.stepping = FormedSteppingOf(entry, prepared.form, prepared.formed_step);
    prepared.linear = LinearTurnOf(prepared.stepping);
    prepared.plain_phases_step =
        PhasesStep(PlainPhase(prepared, 0), PlainPhase(prepared, sample_count));
    prepared.formed_phases_step =
        PhasesStep(FormedPhase(prepared, 0), FormedPhase(prepared, sample_count));
    prepared.power_run = PowerRunOf(entry);
    prepared.constant_power = ChoosePower(entry, 0);
    prepared.unit_power =
        prepared.constant_power == 1.0L && ChoosePower(entry, prepared.power_run) == 1.0L;
  }
  return list;
}

// The value of one overtone in its form at sample t, before its power, for the second
// pass.
Real FormedShape(const PreparedOvertone& overtone, int64_t t) {
  const Real v = overtone.entry->number;
  Real x = FormedPhase(overtone, t);
  if (overtone.form.half_wave) x = -x;
  Real y = OvertoneShape(x, *overtone.entry, overtone.form);
  if (v > 400.0L) y = std::fabs(y);
  if (v < -400.0L) y = -std::fabs(y);
  return y;
}

SineCosine SineCosineOf(Real x) {
  if (!IsFinite(x)) return {0.0, 0.0};
  if (std::fabs(x) > kLargestReducedPhase) {
    return {static_cast<double>(std::sin(x)), static_cast<double>(std::cos(x))};
  }
  const auto r = static_cast<double>(x - WholePeriods(x, kInverseTwoPi) * kTwoPi);
  return {std::sin(r), std::cos(r)};
}

// Whether the second pass of an overtone can step its sine: every form but the one
// whose phase is raised to a power.
bool SteppedForm(const PreparedOvertone& overtone) {
  const OvertoneEntry& entry = *overtone.entry;
  return !(entry.power1 < 0.0L && entry.power2 < 0.0L);
}

// trunc(q) for |q| < 2^51, the value that static_cast<double>(static_cast<int64_t>(q))
// has. Where the nearest integer n lies beyond q, away from 0 (n - q has the sign of q),
// a step of 1 back toward 0 gives the truncation. Unlike the conversion it has no
// branch, so that many values can go side by side.
double Truncated(double q) {
  const double nearest = fast_rounding::NearestDouble(q);
  const double back = (nearest - q) * q > 0.0 ? std::copysign(1.0, q) : 0.0;
  return nearest - back;
}

constexpr double kPeriodRadians = static_cast<double>(kPeriod);
constexpr double kExcessRadians = static_cast<double>(kPeriod - kTwoPi);

// The formed value at sample t of a stepped sine that stands at (sine, cosine) there.
// The phase of a stepped sine stays below 1e12, so its periods count stays far below
// 2^51.
double FormedStepValue(const FormedStepping& stepping, double sine, double cosine, int64_t t) {
  // The phase before a half-wave form negates it, brought into 0..period.
  const double x = stepping.step_radians * static_cast<double>(t) + stepping.phase_offset;
  double periods = Truncated(x * (1.0 / kPeriodRadians));
  double reduced = x - periods * kPeriodRadians;
  if (reduced < 0.0) {
    reduced += kPeriodRadians;
    periods -= 1.0;
  }
  const OvertoneForm& form = stepping.form;
  double y = 0.0;
  const bool gated = form.quarter_gate && ((reduced > 1.5708 && reduced < 3.1416) ||
                                           (reduced > 4.7124 && reduced < 6.2832));
  if (!gated) {
    const double turn = periods * kExcessRadians;
    y = sine * (1.0 - 0.5 * turn * turn) - cosine * turn;
  }
  if (form.half_wave) y = form.negative_half ? std::min(y, 0.0) : std::max(y, 0.0);
  if (stepping.rectified) y = std::fabs(y);
  if (stepping.negatively_rectified) y = -std::fabs(y);
  return y;
}

// FormedStepValue of a plain form, without branches, so that samples go side by side.
double PlainFormedStepValue(const FormedStepping& stepping, double sine, double cosine,
                            double time) {
  const double x = stepping.step_radians * time + stepping.phase_offset;
  const double whole = Truncated(x * (1.0 / kPeriodRadians));
  const double periods = whole - (x - whole * kPeriodRadians < 0.0 ? 1.0 : 0.0);
  const double turn = periods * kExcessRadians;
  return sine * (1.0 - 0.5 * turn * turn) - cosine * turn;
}

// A stepped sine starts afresh at every block of samples; within a block the values
// are made a chunk at a time.
constexpr uint32_t kBlockSamples = 256;
constexpr uint32_t kChunkSamples = 64;
template <typename Value>
using Block = std::array<Value, kBlockSamples>;
template <typename Value>
using Chunk = std::array<Value, kChunkSamples>;

// 0, 1, 2, ...: the sample numbers within a chunk as doubles, which many samples can
// add at once (a conversion of the integers cannot).
constexpr Chunk<double> kChunkTimes = [] {
  Chunk<double> times{};
  for (uint32_t i = 0; i < kChunkSamples; ++i) times[i] = i;
  return times;
}();

constexpr int kMostLanes = 2 * kOvertoneTableSize;

// The stepped sines of a block, side by side: each sample steps every lane once, so
// that the steps of different sines overlap instead of waiting for each other. A sine
// advances by a fixed phase step from sample to sample: each step turns the pair
// (sin, cos) by the step, which costs a few multiplications instead of a sine. Started
// afresh at every block, its error stays below 1e-13.
struct SineLanes {
  int count = 0;
  std::array<double, kMostLanes> sine{};
  std::array<double, kMostLanes> cosine{};
  std::array<double, kMostLanes> step_sine{};
  std::array<double, kMostLanes> step_cosine{};
  // The current chunk's values of each lane.
  std::array<Chunk<double>, kMostLanes> sines{};
  std::array<Chunk<double>, kMostLanes> cosines{};
};

int AddLane(SineLanes& lanes, Real start_phase, const SineCosine& turn) {
  const int lane = lanes.count++;
  const auto at = static_cast<std::size_t>(lane);
  const SineCosine start = SineCosineOf(start_phase);
  lanes.sine[at] = start.sine;
  lanes.cosine[at] = start.cosine;
  lanes.step_sine[at] = turn.sine;
  lanes.step_cosine[at] = turn.cosine;
  return lane;
}

// Records the next `length` values of every lane and steps past them. Four lanes go
// through the samples together, their steps independent of each other.
void StepLanes(SineLanes& lanes, uint32_t length) {
  const auto count = static_cast<std::size_t>(lanes.count);
  std::size_t l = 0;
  for (; l + 4 <= count; l += 4) {
    std::array<double, 4> sine{};
    std::array<double, 4> cosine{};
    std::array<double, 4> step_sine{};
    std::array<double, 4> step_cosine{};
    for (std::size_t g = 0; g < 4; ++g) {
      sine[g] = lanes.sine[l + g];
      cosine[g] = lanes.cosine[l + g];
      step_sine[g] = lanes.step_sine[l + g];
      step_cosine[g] = lanes.step_cosine[l + g];
    }
    for (uint32_t k = 0; k < length; ++k) {
      for (std::size_t g = 0; g < 4; ++g) {
        lanes.sines[l + g][k] = sine[g];
        lanes.cosines[l + g][k] = cosine[g];
        const double next = sine[g] * step_cosine[g] + cosine[g] * step_sine[g];
        cosine[g] = cosine[g] * step_cosine[g] - sine[g] * step_sine[g];
        sine[g] = next;
      }
    }
    for (std::size_t g = 0; g < 4; ++g) {
      lanes.sine[l + g] = sine[g];
      lanes.cosine[l + g] = cosine[g];
    }
  }
  for (; l < count; ++l) {
    double sine = lanes.sine[l];
    double cosine = lanes.cosine[l];
    for (uint32_t k = 0; k < length; ++k) {
      lanes.sines[l][k] = sine;
      lanes.cosines[l][k] = cosine;
      const double next = sine * lanes.step_cosine[l] + cosine * lanes.step_sine[l];
      cosine = cosine * lanes.step_cosine[l] - sine * lanes.step_sine[l];
      sine = next;
    }
    lanes.sine[l] = sine;
    lanes.cosine[l] = cosine;
  }
}

// Lanes of the double sums whose terms go into the sums as they are stepped, without
// their values being kept: those of the plain forms at power 1. Per sample a lane adds
// w s to its sum and, for the formed sum, w beta c and w alpha c to the linear turn
// (LinearTurn). One set of lanes serves both sums (an overtone whose two passes step
// the same sine), one the plain sum, one the formed sum.
struct SummedLanes {
  int count = 0;
  std::array<double, kOvertoneTableSize> sine{};
  std::array<double, kOvertoneTableSize> cosine{};
  std::array<double, kOvertoneTableSize> step_sine{};
  std::array<double, kOvertoneTableSize> step_cosine{};
  std::array<double, kOvertoneTableSize> weight{};
  std::array<double, kOvertoneTableSize> weight_at_zero{};
  std::array<double, kOvertoneTableSize> weight_per_sample{};
  bool any_at_zero = false;
};

struct SummedLaneSets {
  SummedLanes both;
  SummedLanes plain;
  SummedLanes formed;
};

// How an overtone's values are made over a block: from a lane, or sample by sample
// (no lane) where the phases leave the stepping range or the phase is raised to a
// power. When both passes step the same sine (a plain or gated overtone, whose two
// phases agree at the block's start), one lane serves both; for the double sums of a
// plain form at power 1 the lanes are summed as they step.
struct OvertoneSteps {
  int plain_lane = -1;
  int formed_lane = -1;
  bool summed = false;
};

void AddSummedLane(SummedLanes& summed, Real start_phase, const SineCosine& turn,
                   const PreparedOvertone& overtone);

OvertoneSteps StepsOf(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                      SineLanes& lanes, SummedLaneSets* summed) {
  OvertoneSteps steps;
  const Real plain_start = PlainPhase(overtone, first);
  const Real formed_start = FormedPhase(overtone, first);
  const bool plain_steps =
      overtone.plain_phases_step || PhasesStep(plain_start, PlainPhase(overtone, first + length));
  const bool formed_steps =
      SteppedForm(overtone) && (overtone.formed_phases_step ||
                                PhasesStep(formed_start, FormedPhase(overtone, first + length)));
  const bool shared = plain_steps && formed_steps && plain_start == formed_start &&
                      overtone.plain_step == overtone.formed_step;
  if (summed != nullptr && plain_steps && formed_steps && overtone.unit_power &&
      overtone.stepping.plain) {
    if (shared) {
      AddSummedLane(summed->both, plain_start, overtone.plain_turn, overtone);
    } else {
      AddSummedLane(summed->plain, plain_start, overtone.plain_turn, overtone);
      AddSummedLane(summed->formed, formed_start, overtone.formed_turn, overtone);
    }
    steps.summed = true;
    return steps;
  }
  if (plain_steps) steps.plain_lane = AddLane(lanes, plain_start, overtone.plain_turn);
  if (formed_steps) {
    steps.formed_lane =
        shared ? steps.plain_lane : AddLane(lanes, formed_start, overtone.formed_turn);
  }
  return steps;
}

// One overtone's values over a chunk, before its power and weight: of its plain sine,
// which the peak's sum takes, and of its form, which the samples' sum takes. Whatever
// precision sums them, both passes see the same values. Held as doubles, the few
// values that are extended-precision sines (of phases beyond the stepping range) are
// rounded, which the flags tell; `unfit` tells that one of them had no normal double
// near it.
template <typename Value>
struct ChunkValues {
  const Value* plain = nullptr;
  const Value* formed = nullptr;
  bool plain_rounded = false;
  bool formed_rounded = false;
  bool unfit = false;
};

template <typename Value>
Value Held(Real value, bool& rounded, bool& unfit) {
  const auto held = static_cast<Value>(value);
  if (static_cast<Real>(held) != value) {
    rounded = true;
    if (!(std::fabs(held) >= std::numeric_limits<double>::min())) unfit = true;
  }
  return held;
}

// The ways of every overtone's values over the block [first, first + length), with
// their lanes started; summed lanes only where `summed` is given.
std::array<OvertoneSteps, kOvertoneTableSize> StepsOfBlock(const PreparedList& list, int count,
                                                           uint32_t first, uint32_t length,
                                                           SineLanes& lanes,
                                                           SummedLaneSets* summed) {
  lanes.count = 0;
  if (summed != nullptr) {
    for (SummedLanes* set : {&summed->both, &summed->plain, &summed->formed}) {
      set->count = 0;
      set->any_at_zero = false;
    }
  }
  std::array<OvertoneSteps, kOvertoneTableSize> steps;
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    steps[j] = StepsOf(list[j], first, length, lanes, summed);
  }
  return steps;
}

// Steps the lanes through the block [first, first + length) a chunk at a time and
// calls per_chunk(chunk_first, chunk_length) with each chunk's values in the lanes.
template <typename PerChunk>
void ForEachChunk(uint32_t first, uint32_t length, SineLanes& lanes, PerChunk&& per_chunk) {
  for (uint32_t offset = 0; offset < length; offset += kChunkSamples) {
    const uint32_t chunk_length = std::min(kChunkSamples, length - offset);
    StepLanes(lanes, chunk_length);
    per_chunk(first + offset, chunk_length);
  }
}

// The formed values of a lane over a chunk.
template <typename Value>
void FormedStepValues(const FormedStepping& stepping, const SineLanes& lanes, int lane,
                      uint32_t chunk_first, uint32_t chunk_length, Value* formed) {
  const double* sines = lanes.sines[static_cast<std::size_t>(lane)].data();
  const double* cosines = lanes.cosines[static_cast<std::size_t>(lane)].data();
  if (stepping.plain) {
    const auto time = static_cast<double>(chunk_first);
    for (uint32_t i = 0; i < chunk_length; ++i) {
      formed[i] = PlainFormedStepValue(stepping, sines[i], cosines[i], time + kChunkTimes[i]);
    }
  } else {
    for (uint32_t i = 0; i < chunk_length; ++i) {
      formed[i] = FormedStepValue(stepping, sines[i], cosines[i], chunk_first + i);
    }
  }
}

// One overtone's values over a chunk, from its lanes or sample by sample, in the
// scratch chunks where they are not a lane's own.
template <typename Value>
ChunkValues<Value> ValuesOfChunk(const PreparedOvertone& overtone, const OvertoneSteps& step,
                                 const SineLanes& lanes, uint32_t chunk_first,
                                 uint32_t chunk_length, Chunk<Value>& plain, Chunk<Value>& formed) {
  ChunkValues<Value> values;
  if (step.plain_lane >= 0) {
    const Chunk<double>& sines = lanes.sines[static_cast<std::size_t>(step.plain_lane)];
    if constexpr (std::is_same_v<Value, double>) {
      values.plain = sines.data();
    } else {
      std::copy_n(sines.begin(), chunk_length, plain.begin());
      values.plain = plain.data();
    }
  } else {
    for (uint32_t i = 0; i < chunk_length; ++i) {
      plain[i] = Held<Value>(Sine(PlainPhase(overtone, chunk_first + i)), values.plain_rounded,
                             values.unfit);
    }
    values.plain = plain.data();
  }
  if (step.formed_lane >= 0) {
    FormedStepValues(overtone.stepping, lanes, step.formed_lane, chunk_first, chunk_length,
                     formed.data());
  } else {
    for (uint32_t i = 0; i < chunk_length; ++i) {
      formed[i] =
          Held<Value>(FormedShape(overtone, chunk_first + i), values.formed_rounded, values.unfit);
    }
  }
  values.formed = formed.data();
  return values;
}

// Calls add_run(begin, end, power) for the runs [begin, end) of the samples
// first .. first + length - 1 (counted from first) over which the power stays the
// same.
template <typename AddRun>
void ForEachPowerRun(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                     AddRun&& add_run) {
  const int64_t run = overtone.power_run;
  if (run == 0) {
    add_run(0u, length, overtone.constant_power);
    return;
  }
  for (uint32_t begin = 0; begin < length;) {
    const int64_t t = first + begin;
    const auto end = static_cast<uint32_t>(
        std::min<int64_t>((t / run + 1) * run - static_cast<int64_t>(first), length));
    add_run(begin, end, ChoosePower(*overtone.entry, t));
    begin = end;
  }
}

// sums[i] += weight * sign(y) |y|^P for each sample, in extended precision and in each
// sample's list order: the sums that decide the samples.
void AddExactTerms(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                   const Real* values, Real* sums) {
  const OvertoneEntry& entry = *overtone.entry;
  ForEachPowerRun(overtone, first, length, [&](uint32_t begin, uint32_t end, Real power) {
    if (power == 1.0L) {
      for (uint32_t i = begin; i < end; ++i) sums[i] += entry.weight * values[i];
    } else {
      for (uint32_t i = begin; i < end; ++i)
        sums[i] += entry.weight * SignedPower(values[i], power);
    }
  });
}

// The plain and formed sums (either may be left out) of the chunks of a block that
// want(chunk_first) asks for, in extended precision; the other samples keep 0.
template <typename WantChunk>
void SumBlockExactly(const PreparedList& list, int count, uint32_t first, uint32_t length,
                     SineLanes& lanes, Block<Real>* plain, Block<Real>* formed, WantChunk&& want) {
  if (plain != nullptr) plain->fill(0.0L);
  if (formed != nullptr) formed->fill(0.0L);
  const std::array<OvertoneSteps, kOvertoneTableSize> steps =
      StepsOfBlock(list, count, first, length, lanes, nullptr);
  Chunk<Real> plain_values;
  Chunk<Real> formed_values;
  ForEachChunk(first, length, lanes, [&](uint32_t chunk_first, uint32_t chunk_length) {
    if (!want(chunk_first)) return;
    const uint32_t at = chunk_first - first;
    for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
      const ChunkValues<Real> values = ValuesOfChunk(list[j], steps[j], lanes, chunk_first,
                                                     chunk_length, plain_values, formed_values);
      if (plain != nullptr) {
        AddExactTerms(list[j], chunk_first, chunk_length, values.plain, &(*plain)[at]);
      }
      if (formed != nullptr) {
        AddExactTerms(list[j], chunk_first, chunk_length, values.formed, &(*formed)[at]);
      }
    }
  });
}

// Every sweep of the sums visits the samples 0..N in blocks.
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

// An empty list, or one whose plain sum is 0 everywhere, is a silent patch. (A peak
// that overflowed has ended the program before: CheckOverflow.)
bool SilentPeak(Real peak) {
  return peak == 0.0L || !IsFinite(peak);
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

// Both passes in extended precision: the plain sums give the peak, the formed sums
// (kept from the same sweep) the samples, handed to emit(sample) in order.
template <typename Emit>
void EmitExactSamples(const PreparedList& list, int count, uint32_t sample_count, Emit&& emit) {
  std::vector<Real> formed_sums(sample_count);
  auto lanes = std::make_unique<SineLanes>();
  Block<Real> plain{};
  Block<Real> formed{};
  Real peak = 0.0L;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    SumBlockExactly(list, count, first, length, *lanes, &plain, &formed,
                    [](uint32_t) { return true; });
    for (uint32_t i = 0; i < length; ++i) {
      CheckOverflow(plain[i]);
      CheckOverflow(formed[i]);
      peak = std::max(peak, std::fabs(plain[i]));
      formed_sums[first + i] = formed[i];
    }
  });
  const bool silent = SilentPeak(peak);
  for (uint32_t t = 0; t < sample_count; ++t) {
    emit(silent ? 0 : ScaledSample(formed_sums[t], peak));
  }
}

// ---- the same samples from sums in double precision -----------------------------------
//
// Both precisions sum the same values y (the doubles of ChunkValues; the few that are
// not doubles are rounded to one); only the sums differ. Let a = w y^P be one term (w
// the weight, P the power, y^P meaning sign(y) |y|^P) and z = P ln|y| (0 when P is 0
// or 1). The extended sum S adds fl80(w fl80(y^P)) in list order, the double sum S'
// adds fl64(fl64(w) fl64(y^P)). With u = 2^-53, exp and log within 1 ulp in double
// precision (and far closer than that in extended) and n <= 25 terms, each computed
// term lies within (4|z| + 5 + P r) u |a| of a (r = 1 where y was rounded to a double,
// else 0), and n additions add at most n u sum |a| in either precision, so
//     |S - S'| <= E = (2n + 32) u sum |a'| (1 + |z| + P r) + (W + 1) 2^-1000,
// the last part covering terms that underflow (W = sum |w|). An overtone stepped in
// both passes at power 1 enters sum |a'| as |w| times a bound of its values over the
// block (kSteppedSineBound, LargestTurn), and its formed values, when plain, are
// summed with a linear turn whose error is added to E as it is (LinearTurn).
// The sample is R(S / M * 32000) for the peak M: where the double quotient lies farther
// than its error from every half, it rounds to the same integer (Decides). Elsewhere,
// and in the chunks whose plain sums may hold the peak, the sums are taken again in
// extended precision. Weights and powers beyond what the bound assumes, or a double sum
// that overflows, leave the whole patch to the extended sums, which keep the overflow
// behaviour.

constexpr double kDoubleRounding = 0x1p-53;
constexpr Real kSmallestFastWeight = 0x1p-500L;
constexpr Real kLargestFastWeight = 0x1p500L;
constexpr Real kLargestFastPower = 1.0e6L;

// The double sums of a chunk and, per sample, sum |a'| (1 + |z| + P r).
struct FastSums {
  Chunk<double> sum{};
  Chunk<double> size{};
};

// FastSums += weight * sign(y) |y|^P for each sample.
void AddFastTerms(const PreparedOvertone& overtone, uint32_t first, uint32_t length,
                  const double* values, bool rounded, FastSums& sums) {
  const auto weight = static_cast<double>(overtone.entry->weight);
  ForEachPowerRun(overtone, first, length, [&](uint32_t begin, uint32_t end, Real power) {
    if (power == 1.0L) {
      for (uint32_t i = begin; i < end; ++i) {
        const double term = weight * values[i];
        sums.sum[i] += term;
        sums.size[i] += std::fabs(term);
      }
    } else if (power == 0.0L) {
      for (uint32_t i = begin; i < end; ++i) {
        const double y = values[i];
        const double term = y > 0.0 ? weight : y < 0.0 ? -weight : 0.0;
        sums.sum[i] += term;
        sums.size[i] += std::fabs(term);
      }
    } else {
      const auto exponent = static_cast<double>(power);
      const double rounding = rounded ? exponent : 0.0;
      for (uint32_t i = begin; i < end; ++i) {
        const double y = values[i];
        if (y == 0.0) continue;
        const double z = exponent * std::log(std::fabs(y));
        const double term = weight * std::copysign(std::exp(z), y);
        sums.sum[i] += term;
        sums.size[i] += std::fabs(term) * (1.0 + std::fabs(z) + rounding);
      }
    }
  });
}

// Whether the bound holds for the list's weights and powers.
bool FastSumsHold(const PreparedList& list, int count) {
  if (count == 0) return false;
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    const OvertoneEntry& entry = *list[j].entry;
    const Real weight = std::fabs(entry.weight);
    if (!(weight >= kSmallestFastWeight && weight <= kLargestFastWeight)) return false;
    if (!(std::fabs(entry.power1) <= kLargestFastPower)) return false;
    if (!(std::fabs(entry.power2) <= kLargestFastPower)) return false;
  }
  return true;
}

// Whether a double quotient d = S' / M * 32000 that lies within `error` of the exact
// quotient v decides the sample R(v): when d lies more than the error (plus 8u |d| for
// the quotient's own roundings) away from every half, or beyond +-40,000, where the
// sample is clipped whatever its rounding. The sample is then DecidedSample(d).
bool Decides(double scaled, double error) {
  const double margin = error + 8.0 * kDoubleRounding * std::fabs(scaled);
  const double clamped = std::clamp(scaled, -40000.0, 40000.0);
  const double off_half = 0.5 - std::fabs(clamped - fast_rounding::NearestDouble(clamped));
  return margin < 0.25 && (std::fabs(scaled) >= 40000.0 || off_half > margin);
}

int32_t DecidedSample(double scaled) {
  const double clamped = std::clamp(scaled, -40000.0, 40000.0);
  return static_cast<int32_t>(std::clamp(fast_rounding::NearestDouble(clamped), -32768.0, 32767.0));
}

// What the sweep of the double sums keeps of a chunk.
struct FastChunk {
  double peak_lower = 0.0;    // the largest |plain sum| is at least this
  double peak_upper = 0.0;    // and at most this
  double formed_error = 0.0;  // the largest E of its formed sums
};

// A stepped sine keeps |sin| and |cos| below 1 + 1e-12: the libm start has a norm of
// at most 1 + 2u, and each of the at most 256 turns grows it by at most 6 u.
constexpr double kSteppedSineBound = 1.0 + 1e-9;

// The largest |turn| = |periods| excess of a stepped overtone over a block: at most
// (|x| / period + 2) excess for the largest |x|, which the phase, growing with t, takes
// at one end of the block.
double LargestTurn(const FormedStepping& stepping, uint32_t first, uint32_t length) {
  auto phase = [&](uint32_t t) {
    return stepping.step_radians * static_cast<double>(t) + stepping.phase_offset;
  };
  const double largest = std::max(std::fabs(phase(first)), std::fabs(phase(first + length)));
  return (largest / kPeriodRadians + 2.0) * kExcessRadians;
}

// Whether an overtone's terms over a block take a stepped path of the double sums: both
// passes from lanes and a power of 1 throughout (the plain forms among them are summed
// lanes). Their sizes are then bounded by the lanes' bounds instead of sample by
// sample.
bool SteppedAtUnitPower(const PreparedOvertone& overtone, const OvertoneSteps& step) {
  return overtone.unit_power && step.plain_lane >= 0 && step.formed_lane >= 0;
}

void AddSummedLane(SummedLanes& summed, Real start_phase, const SineCosine& turn,
                   const PreparedOvertone& overtone) {
  const auto at = static_cast<std::size_t>(summed.count++);
  const SineCosine start = SineCosineOf(start_phase);
  const auto weight = static_cast<double>(overtone.entry->weight);
  const LinearTurn& linear = overtone.linear;
  summed.sine[at] = start.sine;
  summed.cosine[at] = start.cosine;
  summed.step_sine[at] = turn.sine;
  summed.step_cosine[at] = turn.cosine;
  summed.weight[at] = weight;
  summed.weight_at_zero[at] = weight * linear.at_zero;
  summed.weight_per_sample[at] = weight * linear.per_sample;
  summed.any_at_zero = summed.any_at_zero || linear.at_zero != 0.0;
}

// The sums of a chunk that a set of summed lanes adds to: w s, and for the formed sum
// w beta c and w alpha c (kTurns).
struct SummedTerms {
  Chunk<double>* values = nullptr;
  Chunk<double>* at_zero = nullptr;
  Chunk<double>* turning = nullptr;
};

// Adds the terms of the lanes first .. first + kGroup - 1 over the next `length`
// samples and steps past them, the lanes side by side, their steps independent of each
// other.
template <std::size_t kGroup, bool kTurns, bool kAtZero>
void StepAndSumGroup(SummedLanes& lanes, std::size_t first, uint32_t length,
                     const SummedTerms& terms) {
  Chunk<double>& values = *terms.values;
  Chunk<double>& at_zero = *terms.at_zero;
  Chunk<double>& turning = *terms.turning;
  std::array<double, kGroup> sine{};
  std::array<double, kGroup> cosine{};
  for (std::size_t g = 0; g < kGroup; ++g) {
    sine[g] = lanes.sine[first + g];
    cosine[g] = lanes.cosine[first + g];
  }
  for (uint32_t k = 0; k < length; ++k) {
    double value = 0.0;
    double zero_part = 0.0;
    double turn_part = 0.0;
    for (std::size_t g = 0; g < kGroup; ++g) {
      const std::size_t l = first + g;
      value += lanes.weight[l] * sine[g];
      if constexpr (kAtZero) zero_part += lanes.weight_at_zero[l] * cosine[g];
      if constexpr (kTurns) turn_part += lanes.weight_per_sample[l] * cosine[g];
      const double next = sine[g] * lanes.step_cosine[l] + cosine[g] * lanes.step_sine[l];
      cosine[g] = cosine[g] * lanes.step_cosine[l] - sine[g] * lanes.step_sine[l];
      sine[g] = next;
    }
    values[k] += value;
    if constexpr (kAtZero) at_zero[k] += zero_part;
    if constexpr (kTurns) turning[k] += turn_part;
  }
  for (std::size_t g = 0; g < kGroup; ++g) {
    lanes.sine[first + g] = sine[g];
    lanes.cosine[first + g] = cosine[g];
  }
}

// Adds the summed lanes' terms of the next `length` samples and steps past them, four
// lanes at a time and the rest together.
template <bool kTurns, bool kAtZero>
void StepAndSumLanes(SummedLanes& lanes, uint32_t length, const SummedTerms& terms) {
  const auto count = static_cast<std::size_t>(lanes.count);
  std::size_t l = 0;
  for (; l + 4 <= count; l += 4) StepAndSumGroup<4, kTurns, kAtZero>(lanes, l, length, terms);
  switch (count - l) {
    case 3:
      StepAndSumGroup<3, kTurns, kAtZero>(lanes, l, length, terms);
      break;
    case 2:
      StepAndSumGroup<2, kTurns, kAtZero>(lanes, l, length, terms);
      break;
    case 1:
      StepAndSumGroup<1, kTurns, kAtZero>(lanes, l, length, terms);
      break;
    default:
      break;
  }
}

// Steps and sums the three sets of summed lanes over the next `length` samples.
void StepAndSumLaneSets(SummedLaneSets& sets, uint32_t length, Chunk<double>& both,
                        Chunk<double>& plain, Chunk<double>& formed, Chunk<double>& at_zero,
                        Chunk<double>& turning) {
  const SummedTerms both_terms{&both, &at_zero, &turning};
  const SummedTerms formed_terms{&formed, &at_zero, &turning};
  if (sets.both.any_at_zero) {
    StepAndSumLanes<true, true>(sets.both, length, both_terms);
  } else {
    StepAndSumLanes<true, false>(sets.both, length, both_terms);
  }
  if (sets.formed.any_at_zero) {
    StepAndSumLanes<true, true>(sets.formed, length, formed_terms);
  } else {
    StepAndSumLanes<true, false>(sets.formed, length, formed_terms);
  }
  StepAndSumLanes<false, false>(sets.plain, length, {&plain, &at_zero, &turning});
}

// What the stepped terms of a block add to its error bounds: the sums of their sizes
// (which the rounding bound multiplies) and, for the formed sums, the part that their
// linear turns may be off (added as it is).
struct SteppedBounds {
  double plain_size = 0.0;
  double formed_size = 0.0;
  double formed_slack = 0.0;
};

SteppedBounds SteppedBoundsOf(const PreparedList& list, int count,
                              const std::array<OvertoneSteps, kOvertoneTableSize>& steps,
                              uint32_t first, uint32_t length) {
  SteppedBounds bounds;
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    if (!steps[j].summed && !SteppedAtUnitPower(list[j], steps[j])) continue;
    const FormedStepping& stepping = list[j].stepping;
    const double weight = std::fabs(static_cast<double>(list[j].entry->weight));
    const double turn = LargestTurn(stepping, first, length);
    bounds.plain_size += weight * kSteppedSineBound;
    if (steps[j].summed) {
      const LinearTurn& linear = list[j].linear;
      const double end = static_cast<double>(first + length);
      bounds.formed_size += weight * kSteppedSineBound *
                            (1.0 + std::fabs(linear.at_zero) + std::fabs(linear.per_sample) * end);
      bounds.formed_slack +=
          1.01 * weight * kSteppedSineBound *
          (2.01 * kExcessRadians + 0.5 * turn * turn + 8.0 * kDoubleRounding * (1.0 + turn));
    } else {
      // |s (1 - turn^2 / 2) - c turn| <= (1 + 1e-12) (1 + |turn| + turn^2).
      bounds.formed_size += weight * kSteppedSineBound * (1.0 + turn + turn * turn);
    }
  }
  return bounds;
}

// FastSums += weight * y in both passes for an overtone that SteppedAtUnitPower and is
// not summed as it steps (a gated, rectified or half-wave form).
void AddSteppedTerms(const PreparedOvertone& overtone, const OvertoneSteps& step,
                     const SineLanes& lanes, uint32_t chunk_first, uint32_t chunk_length,
                     Chunk<double>& formed_values, FastSums& plain, FastSums& formed) {
  const auto weight = static_cast<double>(overtone.entry->weight);
  const double* sines = lanes.sines[static_cast<std::size_t>(step.plain_lane)].data();
  FormedStepValues(overtone.stepping, lanes, step.formed_lane, chunk_first, chunk_length,
                   formed_values.data());
  for (uint32_t i = 0; i < chunk_length; ++i) {
    plain.sum[i] += weight * sines[i];
    formed.sum[i] += weight * formed_values[i];
  }
}

// The samples from double sums, handed to emit(sample) in order; false, before any
// sample, when the bound does not cover the list or a double sum overflows.
template <typename Emit>
bool EmitFastSamples(const PreparedList& list, int count, uint32_t sample_count, Emit&& emit) {
  if (!FastSumsHold(list, count)) return false;
  double weights = 0.0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    weights += std::fabs(static_cast<double>(list[j].entry->weight));
  }
  const double error_factor = (2.0 * count + 32.0) * kDoubleRounding;
  const double error_floor = (weights + 1.0) * 0x1p-1000;
  auto error_of = [&](double size) { return error_factor * size + error_floor; };

  // One sweep: each overtone's values serve both sums.
  const uint32_t chunk_count = (sample_count + kChunkSamples - 1) / kChunkSamples;
  std::vector<FastChunk> chunks(chunk_count);
  auto formed_sums = std::make_unique_for_overwrite<double[]>(sample_count);
  auto lanes = std::make_unique<SineLanes>();
  auto summed = std::make_unique<SummedLaneSets>();
  double peak_floor = 0.0;  // the peak is at least this
  bool fit = true;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    if (!fit) return;
    const std::array<OvertoneSteps, kOvertoneTableSize> steps =
        StepsOfBlock(list, count, first, length, *lanes, summed.get());
    const SteppedBounds stepped = SteppedBoundsOf(list, count, steps, first, length);
    FastSums plain;
    FastSums formed;
    Chunk<double> both;
    Chunk<double> at_zero;
    Chunk<double> turning;
    Chunk<double> plain_values;
    Chunk<double> formed_values;
    ForEachChunk(first, length, *lanes, [&](uint32_t chunk_first, uint32_t chunk_length) {
      plain = FastSums{};
      formed = FastSums{};
      both.fill(0.0);
      at_zero.fill(0.0);
      turning.fill(0.0);
      StepAndSumLaneSets(*summed, chunk_length, both, plain.sum, formed.sum, at_zero, turning);
      for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
        const PreparedOvertone& overtone = list[j];
        if (steps[j].summed) continue;
        if (SteppedAtUnitPower(overtone, steps[j])) {
          AddSteppedTerms(overtone, steps[j], *lanes, chunk_first, chunk_length, formed_values,
                          plain, formed);
          continue;
        }
        const ChunkValues<double> values = ValuesOfChunk(overtone, steps[j], *lanes, chunk_first,
                                                         chunk_length, plain_values, formed_values);
        fit = fit && !values.unfit;
        AddFastTerms(overtone, chunk_first, chunk_length, values.plain, values.plain_rounded,
                     plain);
        AddFastTerms(overtone, chunk_first, chunk_length, values.formed, values.formed_rounded,
                     formed);
      }
      // The chunk's bounds from its largest sum and sizes: |S| - E and |S| + E of each
      // sample lie within max|S| -+ max E.
      const auto time = static_cast<double>(chunk_first);
      double largest_sum = 0.0;
      double largest_plain_size = 0.0;
      double largest_formed_size = 0.0;
      for (uint32_t i = 0; i < chunk_length; ++i) {
        formed_sums[chunk_first + i] =
            both[i] + formed.sum[i] - at_zero[i] - (time + kChunkTimes[i]) * turning[i];
        largest_sum = std::max(largest_sum, std::fabs(both[i] + plain.sum[i]));
        largest_plain_size = std::max(largest_plain_size, plain.size[i]);
        largest_formed_size = std::max(largest_formed_size, formed.size[i]);
      }
      // A sum that overflowed has a size that overflowed with it.
      const double plain_error = error_of(largest_plain_size + stepped.plain_size);
      const double formed_error =
          error_of(largest_formed_size + stepped.formed_size) + stepped.formed_slack;
      fit = fit && std::isfinite(plain_error) && std::isfinite(formed_error);
      FastChunk& fast = chunks[chunk_first / kChunkSamples];
      fast.peak_lower = largest_sum - plain_error;
      fast.peak_upper = largest_sum + plain_error;
      fast.formed_error = formed_error;
      peak_floor = std::max(peak_floor, fast.peak_lower);
    });
  });
  if (!fit) return false;

  // The peak as the extended sums have it: only a chunk whose plain sums may come up to
  // the peak can hold it.
  auto may_hold_peak = [&](uint32_t chunk_first) {
    return chunks[chunk_first / kChunkSamples].peak_upper >= peak_floor;
  };
  Block<Real> exact{};
  Real peak = 0.0L;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    bool wanted = false;
    for (uint32_t at = 0; at < length; at += kChunkSamples)
      wanted = wanted || may_hold_peak(first + at);
    if (!wanted) return;
    SumBlockExactly(list, count, first, length, *lanes, &exact, nullptr, may_hold_peak);
    for (uint32_t i = 0; i < length; ++i) peak = std::max(peak, std::fabs(exact[i]));
  });
  if (SilentPeak(peak)) {
    for (uint32_t t = 0; t < sample_count; ++t) emit(0);
    return true;
  }

  // The samples, where the double sums decide them; the other chunks of a block are
  // summed again in extended precision.
  const auto fast_peak = static_cast<double>(peak);
  const bool peak_fits = fast_peak >= 0x1p-900;
  const double scale = peak_fits ? static_cast<double>(kPeakSample / peak) : 0.0;
  Block<int32_t> samples{};
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    auto error_at = [&](uint32_t t) {
      return peak_fits ? chunks[t / kChunkSamples].formed_error * scale * 1.01 : 1.0;
    };
    int undecided = 0;
    for (uint32_t at = 0; at < length; at += kChunkSamples) {
      const double error = error_at(first + at);
      const uint32_t end = std::min(at + kChunkSamples, length);
      for (uint32_t i = at; i < end; ++i) {
        const double scaled = formed_sums[first + i] * scale;
        undecided |= Decides(scaled, error) ? 0 : 1;
        samples[i] = DecidedSample(scaled);
      }
    }
    if (undecided != 0) {
      auto undecided_in = [&](uint32_t chunk_first) {
        const uint32_t end = std::min(chunk_first + kChunkSamples, first + length);
        for (uint32_t t = chunk_first; t < end; ++t) {
          if (!Decides(formed_sums[t] * scale, error_at(t))) return true;
        }
        return false;
      };
      SumBlockExactly(list, count, first, length, *lanes, nullptr, &exact, undecided_in);
      for (uint32_t i = 0; i < length; ++i) {
        if (!Decides(formed_sums[first + i] * scale, error_at(first + i))) {
          samples[i] = ScaledSample(exact[i], peak);
        }
      }
    }
    for (uint32_t i = 0; i < length; ++i) emit(samples[i]);
  });
  return true;
}

// The samples of the patch, handed to emit(sample) in order.
template <typename Emit>
void EmitSamples(const OvertoneSettings& overtones, uint32_t sample_count, Emit&& emit) {
  const int count = OvertoneCount(overtones);
  const PreparedList list = Prepare(overtones, count, sample_count);
  if (EmitFastSamples(list, count, sample_count, emit)) return;
  EmitExactSamples(list, count, sample_count, emit);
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

std::vector<int32_t> OvertoneSamples(const OvertoneSettings& overtones, uint32_t sample_count) {
  std::vector<int32_t> samples;
  samples.reserve(sample_count);
  EmitSamples(overtones, sample_count, [&](int32_t sample) { samples.push_back(sample); });
  return samples;
}

void SynthesizeOvertones(const OvertoneSettings& overtones, uint32_t sample_count,
                         SampleWriter& writer, GraphicsScreen& graphics, Language language) {
  EmitSamples(overtones, sample_count, [&](int32_t sample) { writer.Put(sample); });
  graphics.OutTextXY(4, 4, kPressAKey.In(language));
}

}  // namespace sonoflet
