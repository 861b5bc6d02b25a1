#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// F6: the form of the patch length and the 19 patch parameters.
void ParameterEditor(ProgramState& state, Platform& platform);

}  // namespace sonoflet
