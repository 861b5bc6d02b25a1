#pragma once
// The 335-byte GF1 patch header.

#include "platform/files.h"
#include "state/program_state.h"

namespace sonoflet {

// Appends the header of the patch being made to `patch_file` and takes the length in
// use (state.patch.length_in_use) from PatchLength.
void WritePatchHeader(ProgramState& state, OutputFile& patch_file);

}  // namespace sonoflet
