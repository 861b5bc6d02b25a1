// The overtone synthesis as the program computed it before its sums went to double
// precision: both passes in extended precision, every function it used copied here so
// that it stays as it was. The program's samples are checked against it, byte for byte.

#include "generators/overtones_long_double.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sonoflet::testing {
namespace {

constexpr Real kPhaseStep = 0.062832L;
constexpr Real kPeriod = 6.2831853072L;
constexpr Real kQuarter1 = 1.5708L;
constexpr Real kQuarter2 = 3.1416L;
constexpr Real kQuarter3 = 4.7124L;
constexpr Real kQuarter4 = 6.2832L;
constexpr Real kPeakSample = 32000.0L;

struct OvertoneForm {
  bool quarter_gate = false;
  bool half_wave = false;
  bool negative_half = false;
};

Real SignedPower(Real base, Real exponent) {
  constexpr Real kLowestExponent = -7.0L;
  if (exponent < kLowestExponent) exponent = kLowestExponent;
  if (base == 0.0L) return 0.0L;
  const Real sign = base > 0.0L ? 1.0L : -1.0L;
  if (exponent == 0.0L) return sign;
  return sign * std::exp(exponent * std::log(std::fabs(base)));
}

int OvertoneCount(const OvertoneSettings& overtones);
Real ChoosePower(const OvertoneEntry& entry, int64_t t);
OvertoneForm OvertoneFormOf(Real number);
Real OvertoneShape(Real x, const OvertoneEntry& entry, const OvertoneForm& form);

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

// The sample of a sum: the measured peak maps to 32,000. Forms that the plain sum does
// not measure can pass the peak; they are held to the 16-bit range instead of
// wrapping. A sum that overflowed to no number at all is silence.
int32_t ScaledSample(Real sum, Real peak) {
  const Real scaled = sum / peak * kPeakSample;
  if (std::isnan(scaled)) return 0;
  // Rounded to even in the program's rounding mode; lrint does not save and restore the
  // floating-point state as the general rounding does, which costs more than the sum.
  return static_cast<int32_t>(std::lrint(std::clamp(scaled, -32768.0L, 32767.0L)));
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

}  // namespace

std::optional<std::vector<int32_t>> LongDoubleOvertoneSamples(const OvertoneSettings& overtones,
                                                              uint32_t sample_count) {
  const int count = OvertoneCount(overtones);
  const PreparedList list = Prepare(overtones, count);
  BlockSums sums{};
  Real peak = 0.0L;
  bool overflow = false;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    SumBlock(list, count, first, length, AddPlainBlock, sums);
    for (uint32_t i = 0; i < length; ++i) {
      overflow = overflow || !IsFinite(sums[i]);
      peak = std::max(peak, std::fabs(sums[i]));
    }
  });
  if (overflow) return std::nullopt;
  const bool silent = peak == 0.0L;
  std::vector<int32_t> samples;
  ForEachBlock(sample_count, [&](uint32_t first, uint32_t length) {
    SumBlock(list, count, first, length, AddFormedBlock, sums);
    for (uint32_t i = 0; i < length; ++i) {
      overflow =
          overflow || !IsFinite(sums[i]) || (!silent && !IsFinite(sums[i] / peak * kPeakSample));
      samples.push_back(silent ? 0 : ScaledSample(sums[i], peak));
    }
  });
  if (overflow) return std::nullopt;
  return samples;
}

}  // namespace sonoflet::testing
