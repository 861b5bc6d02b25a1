#pragma once

#include <string>

#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The help file of a language: sonoflet.txt for Danish, sonoflet.eng otherwise.
const char* HelpFileName(Language language);

// Where the help file of a language is found, or an empty text when it is nowhere.
std::string FindHelpFile(Language language);

// F7: shows the help file of the language page by page.
void HelpViewer(ProgramState& state, Platform& platform, Language language);

}  // namespace sonoflet
