#pragma once
// F3: white noise seeded from the time of day.

#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// Writes the header and the noise samples of the patch.
void GenerateWhiteNoise(ProgramState& state, Platform& platform, OutputFile& patch_file);

}  // namespace sonoflet
