#pragma once
// The waveform editor's state for one use of the editor.

#include <cstdint>
#include <string>

#include "base/numbers.h"

namespace sonoflet {

struct EditorState {
  int16_t edit_page = 0;          // EditPage: page p shows positions 200p..200p + 199
  int32_t edit_cursor = 100;      // EditCursor: column 0..200
  uint16_t begin_mark = 0;        // BeginMark
  uint16_t end_mark = 0;          // EndMark
  int32_t marker_level = 0;       // MarkerLevel: -32,768..32,767
  int32_t marker_step = 400;      // MarkerStep
  Real effect_parameter = 0.0L;   // EffectParameter, shown as "y"
  int16_t bump_height = 100;      // BumpHeight: 100..900
  int16_t cursor_step = 1;        // CursorStep: 1..9
  int32_t bump_width = 5;         // BumpWidth: 1..9
  bool undo_available = false;    // UndoAvailable
  bool redraw_help_panel = true;  // RedrawHelpPanel
  // Why the last save failed, or why the last piano key was not heard (CP865): shown at
  // the top of the status area until the next key; empty when there is nothing to say.
  std::string status_message;

  int32_t CursorSample() const { return 200 * edit_page + edit_cursor; }
};

}  // namespace sonoflet
