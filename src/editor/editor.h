#pragma once
// The waveform editor of the user-defined patch: entry, the key loop and its dispatch.
// Everything here works on ProgramState and the graphics screen, without a front end.

#include <cstdint>

#include "patchfile/patch_header.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// The editor's start values, set when the user-defined patch is chosen, before any
// file is loaded.
void ResetEditorStartValues(EditorState& editor);

// How a run of the editor ended. It leaves only through Esc, which saves the wave; the
// driver then goes on to the next patch name without waiting for a key.
enum class EditorOutcome { kSaved };

// Runs the editor on the loaded wave until Esc saves it into `patch_file`, with a fresh
// header for the plan's length when the loaded one is not kept.
EditorOutcome RunEditor(ProgramState& state, Platform& platform, const PatchPlan& plan,
                        OutputFile& patch_file);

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
