#pragma once
// F1: triangle, sawtooth, square and pulse waves and the shapes between them. Every
// period is 100 samples of four ramps (rising and falling through the positive half,
// falling and rising through the negative half), shared out by the asymmetry and
// bent by the power.

#include <array>
#include <cstdint>
#include <string>

#include "patchfile/sample_output.h"
#include "platform/platform.h"
#include "state/generator_settings.h"
#include "state/settings.h"

namespace sonoflet {

inline constexpr int kPeriodSamples = 100;

// The asymmetry and power dialogue; sets the settings.
void EnterBasicShapes(BasicShapeSettings& settings, Language language, Platform& platform);
// Writes every sample of a patch of length L (0..150) and leaves both offsets at "<".
void GenerateBasicShapes(BasicShapeSettings& settings, Real length_in_use, SampleWriter& writer);

// The help blocks of the two prompts, written from the cursor.
void ShowAsymmetryHelp(TextScreen& screen, Language language);
void ShowPowerHelp(TextScreen& screen, Language language);

// The typed lines as the dialogue reads them (at most 40 characters each).
void TakeAsymmetryAnswer(BasicShapeSettings& settings, std::string line);
void TakePowerAnswer(BasicShapeSettings& settings, const std::string& line);

// Lengths of the four ramps of a period: Q1 negative rising, Q2 positive rising, Q3
// positive falling, Q4 negative falling. They always add up to 100; an asymmetry
// beyond +-100 counts as +-100.
struct StretchLengths {
  int q1 = 0;
  int q2 = 0;
  int q3 = 0;
  int q4 = 0;
};
StretchLengths StretchLengthsFor(Real asymmetry);

// The 100 sample values of period A or B in the generator's encoding: 0..32,767 for
// positive samples, 65,535 - x for a negative -x - 1, and -32,767 for the low flat
// level of a zero power.
using PeriodSamples = std::array<int32_t, kPeriodSamples>;
PeriodSamples BasicShapePeriod(const BasicShapeSettings& settings, bool period_b);

}  // namespace sonoflet
