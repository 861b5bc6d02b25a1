#pragma once
// The user-defined patch: its input line, and loading and combining the input files.

#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

enum class InputAnswer { kLoad, kBackToMenu, kBackToNamePrompt };

// Shows the help and reads the input line into state.input.
InputAnswer EnterInputNames(ProgramState& state, Platform& platform);

// Loads InputName1 + ".pat" (which exists) into state.wave and combines the second file.
void LoadInputPatch(ProgramState& state);

}  // namespace sonoflet
