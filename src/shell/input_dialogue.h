#pragma once
// The user-defined patch's input line: the names of one or two input patches, how the
// second is combined with the first, and the repeat number.

#include <string>

#include "patchfile/input_patch.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

enum class InputAnswer { kLoad, kBackToMenu, kBackToNamePrompt };

// Shows the help and reads the input line into state.input.
InputAnswer EnterInputNames(ProgramState& state, Platform& platform);

// The help block from row 15 and the label of the input line.
void ShowInputHelp(Language language, TextScreen& screen);

// Splits an input line that is neither empty nor "*": marks become their numbers, then
// the names, the combination of the third number and the repeat number (a number
// outside 1..65,535 counts as 1).
InputNames ParseInputLine(std::string line);

}  // namespace sonoflet
