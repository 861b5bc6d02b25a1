#pragma once
// F6: the form of the patch length and the 19 patch parameters.

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The 26-character label (CP865) of a form line: two blanks, the name, blanks to column 14, a
// colon in column 15 and blanks to column 26.
std::string ParameterLabel(std::string_view name);

// Runs the form once, from the length line to the balance line, then returns. The
// length line also takes "(" + name to load name.def and ")" + name to save it; both
// restart the form, with the reason on the length line when the file could not be used
// (a name outside the folder, a file too short or too large, a file error). A length
// outside 0..150 becomes 1; a parameter outside 0..65535 is asked for again, the
// message on its line.
void ParameterEditor(ProgramState& state, Platform& platform);

}  // namespace sonoflet
