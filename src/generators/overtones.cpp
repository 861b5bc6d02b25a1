#include "generators/overtones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "generators/signed_power.h"
#include "patchfile/patch_header.h"
#include "patchfile/sample_output.h"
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
constexpr Real kPercentToRadians = 3.14159265L / 50.0L;

struct Field {
  int column;
  std::string_view prompt_english;
  std::string_view prompt_danish;
  std::string_view help_english;
  std::string_view help_danish;
};

// The help lines are padded to overwrite the previous one; the English overtone line
// is two characters shorter than the rest.
constexpr Field kOvertoneField = {
    2, "Overtone: ", "Overtone: ",
    " Enter overtone (1=basic tone / nothing entered starts creation of patch).",
    " Indtast overtone (1=grundtonen / ingen indtastning danner \"patch\").         "};
constexpr Field kFactorField = {
    22, "Factor  : ", "Vægtning: ",
    " Factor is the influence, the (over)tone has in the waveform. (1=total).    ",
    " Vægtning er den indflydelse, (over)tonen har på den samlede lyd. (1=fuld). "};
constexpr Field kOffsetField = {
    42, "Offset : ", "Forskyd: ",
    " The offset, the chosen (over)tone will have in relation to 0. (0-100).     ",
    " Forskydningen, som den valgte (over)tone har i forhold til 0. (0-100).     "};
constexpr Field kPowerField = {
    56, "  Power : ", "  Potens: ",
    " The chosen (over)tone could be raised to a power.                          ",
    " Den valgte (over)tone kan opløftes til en potens.                          "};

std::string AskField(TextScreen& screen, Keyboard& keyboard, Language language, const Field& field,
                     int row) {
  const bool english = IsEnglish(language);
  WriteAt(screen, 1, kHelpRow, english ? field.help_english : field.help_danish);
  WriteAt(screen, field.column, row, english ? field.prompt_english : field.prompt_danish);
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

// sin of a phase, 0 where the phase has no meaning (it overflowed).
Real Sine(Real x) {
  return IsFinite(x) ? std::sin(x) : 0.0L;
}

// Where the overtone's period runs: its multiple of the fundamental.
Real Multiple(Real number) {
  Real a = std::fabs(number);
  if (a > 400.0L) a -= 400.0L;
  if (a > 400.0L) a -= 400.0L;
  return a;
}

// Both passes visit the same samples 0..N.
template <typename PerSample>
void ForEachSample(uint32_t count, PerSample&& per_sample) {
  for (uint32_t t = 0; t < count; ++t) per_sample(static_cast<int64_t>(t));
}

// The first pass measures the plain sum: every overtone as a sine of its stored number.
Real PlainSum(const OvertoneSettings& overtones, int count, int64_t t) {
  Real sum = 0.0L;
  const auto time = static_cast<Real>(t);
  for (int j = 1; j <= count; ++j) {
    const OvertoneEntry& entry = overtones.Entry(j);
    const Real power = ChoosePower(entry, t);
    Real x = kPhaseStep * time;
    if (entry.number != 0.0L) x *= std::fabs(entry.number);
    x += entry.phase_offset;
    const Real s = Sine(x);
    sum += entry.weight * (power == 1.0L ? s : SignedPower(s, power));
  }
  return sum;
}

// The second pass: every overtone in its form.
Real FormedSum(const OvertoneSettings& overtones, int count, int64_t t) {
  Real sum = 0.0L;
  const auto time = static_cast<Real>(t);
  for (int j = 1; j <= count; ++j) {
    const OvertoneEntry& entry = overtones.Entry(j);
    const Real power = ChoosePower(entry, t);
    const Real v = entry.number;
    const OvertoneForm form = OvertoneFormOf(v);
    Real x = v != 0.0L ? Multiple(v) * time * kPhaseStep : kPhaseStep * time;
    x += entry.phase_offset;
    if (form.half_wave) x = -x;
    Real y = OvertoneShape(x, entry, form);
    if (v > 400.0L) y = std::fabs(y);
    if (v < -400.0L) y = -std::fabs(y);
    if (power != 1.0L) y = SignedPower(y, power);
    sum += entry.weight * y;
  }
  return sum;
}

// The sample of a sum: the measured peak maps to 32,000. Forms that the plain sum does
// not measure can pass the peak; they are held to the 16-bit range instead of
// wrapping. A sum that overflowed to no number at all is silence.
int32_t ScaledSample(Real sum, Real peak) {
  const Real scaled = sum / peak * kPeakSample;
  if (std::isnan(scaled)) return 0;
  return static_cast<int32_t>(RoundToInteger(std::clamp(scaled, -32768.0L, 32767.0L)));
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
  entry.phase_offset = ReadReal(Cut(offset, kFieldLength)) * kPercentToRadians;
  return entry;
}

void EnterOvertones(ProgramState& state, Platform& platform) {
  TextScreen& screen = platform.text;
  Keyboard& keyboard = platform.keyboard;
  OvertoneSettings& overtones = state.overtones;
  const Language language = state.language;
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
  // The same result as subtracting (adding) one period while the phase is above
  // (below) one period, without the loop.
  if (x > kPeriod) {
    x = std::fmod(x, kPeriod);
    if (x == 0.0L) x = kPeriod;
  } else if (x < -kPeriod) {
    x = std::fmod(x, kPeriod);
    if (x == 0.0L) x = -kPeriod;
  }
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
  if (x >= 0.0L) return std::sin(x);
  const Real s = std::sin(std::fabs(x));
  if (form.negative_half) return s < 0.0L ? s : 0.0L;
  return s > 0.0L ? s : 0.0L;
}

void SynthesizeOvertones(ProgramState& state, Platform& platform, OutputFile& patch_file) {
  if (state.patch.menu_choice != MenuChoice::kOvertones) return;
  WritePatchHeader(state, patch_file);
  const OvertoneSettings& overtones = state.overtones;
  const int count = OvertoneCount(overtones);
  const uint32_t samples = GeneratedSampleCount(MenuChoice::kOvertones, state.patch.length_in_use);

  Real peak = 0.0L;
  ForEachSample(
      samples, [&](int64_t t) { peak = std::max(peak, std::fabs(PlainSum(overtones, count, t))); });
  // An empty list, or one whose plain sum is 0 everywhere, is a silent patch.
  const bool silent = peak == 0.0L || !IsFinite(peak);
  ForEachSample(samples, [&](int64_t t) {
    state.stream.sample_value = silent ? 0 : ScaledSample(FormedSum(overtones, count, t), peak);
    state.stream.sample_index = static_cast<int32_t>(t + 1);
    PutSample(state, platform.graphics, patch_file);
  });

  platform.graphics.OutTextXY(4, 4, IsEnglish(state.language) ? "Press a key" : "Tryk en tast");
}

}  // namespace sonoflet
