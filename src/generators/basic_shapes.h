#pragma once
// F1: triangle, sawtooth, square and pulse waves and the shapes between them.

#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The asymmetry and power dialogue; sets state.basic_shapes.
void EnterBasicShapes(ProgramState& state, Platform& platform);
// Streams every sample of the patch (the header is already written).
void GenerateBasicShapes(ProgramState& state, Platform& platform, OutputFile& patch_file);

}  // namespace sonoflet
