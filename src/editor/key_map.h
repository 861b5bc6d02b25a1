#pragma once
// The editor's key map: for every key it uses, the command and what is drawn around it.

#include <cstdint>

#include "editor/editor.h"
#include "platform/keyboard.h"

namespace sonoflet {

// What the screen needs around a command. The drawing after the command comes only when
// the command did something.
enum class Redraw {
  kNone,         // nothing, or the command draws what it shows itself
  kCursorMoved,  // the cursor line is erased before, the page drawn over after
  kMarkerMoved,  // the marker is erased before and drawn after
  kPageOver,     // the page is drawn over the old one
  kPage,         // the wave area is cleared and the page drawn
  kBump,         // the bumped columns are erased, the page drawn over them
};

// A command of the key map: true when it did something. `code` is the key's code, for
// the commands that serve a run of keys.
using EditorCommand = bool (*)(const EditorContext& context, uint8_t code);

// One entry: a key, or a run of keys with consecutive codes, and its command.
struct EditorKey {
  bool extended;
  uint8_t first_code;
  uint8_t last_code;
  EditorCommand command;
  Redraw redraw;
  KeyOutcome outcome;  // kSave: the key leaves the editor, which then saves
};

// The entry of a key, or nullptr for a key the editor does not use.
const EditorKey* FindEditorKey(Key key);

}  // namespace sonoflet
