#pragma once
// F3: white noise seeded from the time of day.

#include <cstdint>

#include "patchfile/sample_output.h"
#include "platform/clock.h"
#include "state/generator_settings.h"

namespace sonoflet {

// Seeds the noise from the time of day and writes `sample_count` noise samples.
void GenerateWhiteNoise(NoiseSettings& noise, Clock& clock, uint32_t sample_count,
                        SampleWriter& writer);

// The seed of a noise patch made at this time of day.
uint32_t NoiseSeedFor(const TimeOfDay& time);

// Advances the seed (x := 134,775,813 x + 1 mod 2^32) and returns its upper 16 bits
// modulo `bound` (which must not be 0).
uint16_t NoiseRandom(NoiseSettings& noise, uint16_t bound);

}  // namespace sonoflet
