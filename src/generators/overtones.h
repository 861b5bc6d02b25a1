#pragma once
// F2: a weighted sum of sine overtones of a fundamental of (very nearly) 100 samples,
// each in one of six forms, scaled so that the peak of the plain sum is 32,000.

#include <cstdint>
#include <string>
#include <vector>

#include "patchfile/sample_output.h"
#include "platform/platform.h"
#include "state/generator_settings.h"
#include "state/settings.h"

namespace sonoflet {

// The overtone dialogue; fills the table (weights were cleared by the caller).
void EnterOvertones(OvertoneSettings& overtones, Language language, Platform& platform);
// The `sample_count` samples of the patch, before the 16-bit wrap: the sum of the
// overtones in their forms, scaled so that the peak of their plain sum is 32,000.
std::vector<int32_t> OvertoneSamples(const OvertoneSettings& overtones, uint32_t sample_count);
// Writes the samples of OvertoneSamples, then shows the key prompt on the graphics
// screen.
void SynthesizeOvertones(const OvertoneSettings& overtones, uint32_t sample_count,
                         SampleWriter& writer, GraphicsScreen& graphics, Language language);

// One row of the dialogue as typed (each field at most 20 characters; empty factor,
// offset and power fields take their defaults). The overtone field must not be empty.
OvertoneEntry TakeOvertoneAnswer(std::string overtone, std::string factor, std::string offset,
                                 std::string power);

// The number of overtones that sound: the entries before the first weight of 0.
int OvertoneCount(const OvertoneSettings& overtones);

// The power of an overtone at sample t (from 0); 0 when either power is 0.
Real ChoosePower(const OvertoneEntry& entry, int64_t t);

// The form of an overtone, told by its stored number v.
struct OvertoneForm {
  bool quarter_gate = false;   // -400 < v < 0: the second and fourth quarters are 0
  bool half_wave = false;      // |v| > 800: one half of each period only
  bool negative_half = false;  // v < -800: the negative half
};
OvertoneForm OvertoneFormOf(Real number);

// The shape of an overtone at phase x (the half-wave forms pass the negated phase).
// A phase is first brought into one period: 0..6.2831853072 for the forms that run
// forward and -6.2831853072..0 for the half-wave forms, so that a negative phase
// offset continues an overtone's own form.
Real OvertoneShape(Real x, const OvertoneEntry& entry, const OvertoneForm& form);

}  // namespace sonoflet
