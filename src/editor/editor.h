#pragma once
// The waveform editor of the user-defined patch.

#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The editor's start values, set when the user-defined patch is chosen, before any
// file is loaded.
void ResetEditorStartValues(EditorState& editor);

// Runs the editor on the loaded wave until Esc saves it into `patch_file`.
void RunEditor(ProgramState& state, Platform& platform, OutputFile& patch_file);

}  // namespace sonoflet
