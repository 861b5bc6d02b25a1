#pragma once
// The waveform editor of the user-defined patch: entry, the key loop and its dispatch.
// Everything here works on ProgramState and the graphics screen, without a front end.

#include <cstdint>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The editor's start values, set when the user-defined patch is chosen, before any
// file is loaded.
void ResetEditorStartValues(EditorState& editor);

// Runs the editor on the loaded wave until Esc saves it into `patch_file`.
void RunEditor(ProgramState& state, Platform& platform, OutputFile& patch_file);

// The entry steps after the loading: header fix-ups, undo copy, marks, first page.
void EnterEditor(ProgramState& state, GraphicsScreen& graphics);

// The drawing at the top of each pass: key help when due, cursor line, marker, status.
void DrawEditorFrame(ProgramState& state, GraphicsScreen& graphics);

enum class KeyOutcome { kContinue, kSave };

// Carries out one key (the character, or the scan code of an extended key). Only the
// parameter view reads a further key, from `keyboard`. Esc returns kSave and writes
// nothing; every key not in the table does nothing, Alt+] included.
KeyOutcome HandleEditorKey(ProgramState& state, GraphicsScreen& graphics, Keyboard& keyboard,
                           Key key);

}  // namespace sonoflet
