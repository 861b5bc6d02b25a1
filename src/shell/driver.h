#pragma once
// The spine of the program: start-up, the main loop with its menu, the patch-name
// prompt, the per-choice dialogues, the graphics start and the end of each run.

#include <string>
#include <vector>

#include "base/last_patch.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// Runs the program until F5 (status 0) or Escape (status 9) in the main menu. Run-time
// errors leave as exceptions (platform/errors.h).
int RunProgram(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments);

// The start-up: colour file, defaults, command line.
void StartUp(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments);

// Splits a patch-name answer into PatchName and PatchFrequency ("name freq").
void TakePatchNameAnswer(PatchSettings& patch, const std::string& answer);

}  // namespace sonoflet
