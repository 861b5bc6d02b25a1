#pragma once
// The waveform editor of the user-defined patch: entry, the key loop and the drawing
// at the top of each pass. The keys themselves are in the key map (key_map.h).

#include <cstdint>

#include "patchfile/patch_header.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// What the editor works on while it runs: the loaded wave, its own state, the colours
// (which its display keys change), the language of its texts, the graphics screen, the
// keyboard (the parameter view waits for a key), and for the piano keys the patch's
// settings and length in use (the fresh header the save would write) and the sound
// output.
struct EditorContext {
  Wave& wave;
  EditorState& editor;
  ColourSettings& colours;
  Language language;
  GraphicsScreen& graphics;
  Keyboard& keyboard;
  const PatchSettings& patch;
  Real length_in_use;
  SoundOutput& sound;
};

// The editor's start values, set when the user-defined patch is chosen, before any
// file is loaded.
void ResetEditorStartValues(EditorState& editor);

// How a run of the editor ended. It leaves only through Esc, which saves the wave; the
// driver then goes on to the next patch name without waiting for a key.
enum class EditorOutcome { kSaved };

// Runs the editor on the loaded wave until Esc saves it into `patch_file` and puts the
// file in place (a fresh header for the plan's length when the loaded one is not kept).
// A save that fails for a reason the user can put right (a full disk, a protected file)
// shows why in the status area and the editing goes on with the wave as it was; Esc
// tries again.
EditorOutcome RunEditor(ProgramState& state, Platform& platform, const PatchPlan& plan,
                        OutputFile& patch_file);

// The entry steps after the loading: header fix-ups, undo copy, marks, first page.
void EnterEditor(const EditorContext& context);

// The drawing at the top of each pass: key help when due, cursor line, marker, status
// and a failed save's message.
void DrawEditorFrame(const EditorContext& context);

enum class KeyOutcome { kContinue, kSave };

// Carries out one key (the character, or the scan code of an extended key) as the key
// map says, with its redraw. Only the parameter view reads a further key. Esc returns
// kSave and writes nothing; every key not in the map does nothing, Alt+] included. A
// sound message of the key before goes with the next key.
KeyOutcome HandleEditorKey(const EditorContext& context, Key key);

// The mouse in the editor: the wheel turns the page as PgUp (down: the next page) and
// PgDn (up) do, a click on the wave area puts the cursor at that column.
KeyOutcome HandleEditorMouse(const EditorContext& context, const MouseEvent& mouse);

}  // namespace sonoflet
