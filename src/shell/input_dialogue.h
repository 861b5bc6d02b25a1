#pragma once
// The user-defined patch's input line: the names of one or two input patches, how the
// second is combined with the first, and the repeat number.

#include <string>

#include "patchfile/input_patch.h"
#include "platform/platform.h"
#include "state/patch_settings.h"
#include "state/settings.h"
#include "state/wave.h"

namespace sonoflet {

enum class InputAnswer { kLoad, kBackToMenu, kBackToNamePrompt };

// Shows the help and reads the input line into `input`; an empty line stands for the
// last generated patch, and the patch being made cannot be its own input. A line that
// names a file outside the current folder is asked for again.
InputAnswer EnterInputNames(InputNames& input, const PatchSettings& patch, Language language,
                            Platform& platform);

// The help block from row 15 and the label of the input line.
void ShowInputHelp(Language language, TextScreen& screen);

// Splits an input line that is neither empty nor "*": marks become their numbers, then
// the names, the combination of the third number and the repeat number (a number
// outside 1..65,535 counts as 1).
InputNames ParseInputLine(std::string line);

}  // namespace sonoflet
