#pragma once
// F2: a sum of sine overtones, normalised to full scale.

#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The overtone dialogue; fills state.overtones (weights were cleared by the caller).
void EnterOvertones(ProgramState& state, Platform& platform);
// Writes the header and every sample, then shows the key prompt.
void SynthesizeOvertones(ProgramState& state, Platform& platform, OutputFile& patch_file);

}  // namespace sonoflet
