#pragma once
// The spine of the program: start-up, the main loop with its menu, the patch-name
// prompt, the per-choice dialogues, the graphics start and the end of each run.

#include <string>
#include <vector>

#include "base/last_patch.h"
#include "patchfile/input_patch.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/text_screen.h"
#include "state/program_state.h"

namespace sonoflet {

// Runs the program until F5 (status 0) or Escape (status 9) in the main menu. Run-time
// errors leave as exceptions (platform/errors.h).
int RunProgram(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments);

// The start-up: colour file, defaults, command line.
void StartUp(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments);

// What the loading of the first input file tells the user, in the language: that only
// the first of its samples was loaded, and that its wave was cut to the buffer.
std::vector<std::string> LoadNoteTexts(const FirstFileNotes& notes, Language language);

// Shows each load note on its own row where a missing input file is reported, each for
// the five seconds that message stands.
void ShowLoadNotes(const FirstFileNotes& notes, Language language, TextScreen& text, Clock& clock);

// Splits a patch-name answer into PatchName and PatchFrequency ("name freq").
void TakePatchNameAnswer(PatchSettings& patch, const std::string& answer);

}  // namespace sonoflet
