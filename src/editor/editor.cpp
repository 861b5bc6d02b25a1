#include "editor/editor.h"

namespace sonoflet {

void ResetEditorStartValues(EditorState& editor) { editor = EditorState{}; }

void RunEditor(ProgramState& state, Platform&, OutputFile&) { state.patch.last_key = 0xFF; }

}  // namespace sonoflet
