#pragma once
// F3: white noise seeded from the time of day.

#include <cstdint>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// Writes the header and the noise samples of the patch; does nothing for any other
// menu choice.
void GenerateWhiteNoise(ProgramState& state, Platform& platform, OutputFile& patch_file);

// The seed of a noise patch made at this time of day.
uint32_t NoiseSeedFor(const TimeOfDay& time);

// Advances the seed (x := 134,775,813 x + 1 mod 2^32) and returns its upper 16 bits
// modulo `bound` (which must not be 0).
uint16_t NoiseRandom(NoiseSettings& noise, uint16_t bound);

}  // namespace sonoflet
