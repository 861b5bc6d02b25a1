#include "editor/key_map.h"

#include <algorithm>
#include <array>

#include "audition/audition.h"
#include "editor/commands.h"
#include "editor/editor_screen.h"
#include "editor/effect_keys.h"
#include "editor/navigation.h"
#include "editor/save.h"
#include "platform/key_codes.h"
#include "platform/screen_text.h"

namespace sonoflet {
namespace {

constexpr uint8_t kDot = '.';

// The commands, as the key map calls them.

bool Leave(const EditorContext&, uint8_t) {
  return false;
}

bool UndoCommand(const EditorContext& c, uint8_t) {
  return Undo(c.wave, c.editor);
}

bool SetLoopStartCommand(const EditorContext& c, uint8_t) {
  return SetLoopStart(c.wave, c.editor);
}

bool SetDotCommand(const EditorContext& c, uint8_t) {
  return SetDot(c.wave, c.editor);
}

bool MoveCursorCommand(const EditorContext& c, uint8_t code) {
  MoveCursor(c.editor, c.wave, code);
  return true;
}

bool TurnPageCommand(const EditorContext& c, uint8_t code) {
  return TurnPage(c.editor, c.wave, code);
}

bool MoveMarkerCommand(const EditorContext& c, uint8_t code) {
  MoveMarker(c.editor, code);
  return true;
}

bool BumpUpCommand(const EditorContext& c, uint8_t) {
  return BumpWave(c.wave, c.editor, true);
}

bool BumpDownCommand(const EditorContext& c, uint8_t) {
  return BumpWave(c.wave, c.editor, false);
}

bool ChangeStepCommand(const EditorContext& c, uint8_t code) {
  ChangeStep(c.editor, code);
  return true;
}

// Ctrl+F9: the loaded header's envelope and modulation bytes in place of the panel,
// until a key. One character only: the second code of an extended key reaches the next
// pass.
bool ShowParametersCommand(const EditorContext& c, uint8_t) {
  ClearPanel(c.colours, c.graphics);
  DrawParameterView(c.wave, c.language, c.graphics);
  (void)c.keyboard.ReadKey();
  c.editor.redraw_help_panel = true;
  ClearPanel(c.colours, c.graphics);
  return true;
}

bool NextPlotStyleCommand(const EditorContext& c, uint8_t) {
  c.colours.plot_style = NextPlotStyle(c.colours.plot_style);
  return true;
}

bool NextBackgroundCommand(const EditorContext& c, uint8_t) {
  NextBackgroundColour(c.colours, c.graphics);
  return true;
}

bool NextDrawingColourCommand(const EditorContext& c, uint8_t) {
  NextDrawingColour(c.colours);
  return true;
}

bool NextWaveColourCommand(const EditorContext& c, uint8_t) {
  NextWaveColour(c.colours);
  return true;
}

// Alt+F7: whether the save keeps the loaded header; nothing on the screen shows it.
bool ToggleKeptHeaderCommand(const EditorContext& c, uint8_t) {
  c.wave.reuse_loaded_header = !c.wave.reuse_loaded_header;
  return true;
}

bool XOffsetCommand(const EditorContext& c, uint8_t) {
  return XOffset(c.wave, c.editor);
}

bool YOffsetCommand(const EditorContext& c, uint8_t) {
  OffsetWave(c.wave, c.editor);
  return true;
}

bool UpsideDownCommand(const EditorContext& c, uint8_t) {
  UpsideDown(c.wave, c.editor);
  return true;
}

bool ReverseCommand(const EditorContext& c, uint8_t) {
  return Reverse(c.wave, c.editor);
}

bool ExchangeCommand(const EditorContext& c, uint8_t) {
  return Exchange(c.wave, c.editor);
}

bool DeleteCommand(const EditorContext& c, uint8_t) {
  return DeleteBlock(c.wave, c.editor);
}

bool CopyCommand(const EditorContext& c, uint8_t) {
  return CopyBlock(c.wave, c.editor);
}

bool MoveCommand(const EditorContext& c, uint8_t) {
  return MoveBlock(c.wave, c.editor);
}

bool BeginMarkCommand(const EditorContext& c, uint8_t) {
  return SetBeginMark(c.wave, c.editor);
}

bool EndMarkCommand(const EditorContext& c, uint8_t) {
  return SetEndMark(c.wave, c.editor);
}

bool LevelFillCommand(const EditorContext& c, uint8_t) {
  return LevelFill(c.wave, c.editor);
}

// A piano key: the note of the wave as Esc would save it now, header and all. Nothing is
// made for an output that plays nothing; why a note is not heard stands in the status
// area until the next key.
bool PlayNoteCommand(const EditorContext& c, uint8_t code) {
  const std::optional<int> note = PianoKeyNote(code);
  if (!note || !c.sound.Plays()) return false;
  const Hearing hearing =
      PlayNote(c.sound, EditedPatchBytes(c.wave, c.patch, c.length_in_use), *note);
  if (const auto text = HearingText(hearing)) c.editor.status_message = Cp865(text->In(c.language));
  return false;
}

// The shaping and volume keys (effect_keys.h).
bool EffectCommand(const EditorContext& c, uint8_t code) {
  return HandleEffectKey(c.wave, c.editor, code);
}

constexpr EditorKey Plain(uint8_t code, EditorCommand command, Redraw redraw,
                          KeyOutcome outcome = KeyOutcome::kContinue) {
  return {false, code, code, command, redraw, outcome};
}
constexpr EditorKey PlainRun(uint8_t first_code, uint8_t last_code, EditorCommand command) {
  return {false, first_code, last_code, command, Redraw::kNone, KeyOutcome::kContinue};
}
constexpr EditorKey Extended(uint8_t code, EditorCommand command, Redraw redraw) {
  return {true, code, code, command, redraw, KeyOutcome::kContinue};
}
constexpr EditorKey ExtendedRun(uint8_t first_code, uint8_t last_code, EditorCommand command,
                                Redraw redraw) {
  return {true, first_code, last_code, command, redraw, KeyOutcome::kContinue};
}

// The key map. A key that is not here does nothing.
constexpr std::array kKeyMap = {
    // Characters.
    Plain(keys::kEscape, Leave, Redraw::kNone, KeyOutcome::kSave),  // RunEditor saves
    Plain(keys::kSpace, UndoCommand, Redraw::kPage),
    Plain(keys::kEnter, SetLoopStartCommand, Redraw::kPageOver),
    Plain(kDot, SetDotCommand, Redraw::kPage),
    // The piano keys: the letters, digits and ',' of the two rows of PianoKeyNote. The
    // runs hold other characters too, which do nothing.
    PlainRun('a', 'z', PlayNoteCommand),
    PlainRun('A', 'Z', PlayNoteCommand),
    PlainRun('2', '7', PlayNoteCommand),
    Plain(',', PlayNoteCommand, Redraw::kNone),

    // Cursor, pages and the level marker.
    Extended(keys::kLeft, MoveCursorCommand, Redraw::kCursorMoved),
    Extended(keys::kRight, MoveCursorCommand, Redraw::kCursorMoved),
    Extended(keys::kCtrlLeft, MoveCursorCommand, Redraw::kCursorMoved),
    Extended(keys::kCtrlRight, MoveCursorCommand, Redraw::kCursorMoved),
    Extended(keys::kPgUp, TurnPageCommand, Redraw::kPage),
    Extended(keys::kPgDn, TurnPageCommand, Redraw::kPage),
    Extended(keys::kHome, TurnPageCommand, Redraw::kPage),
    Extended(keys::kEnd, TurnPageCommand, Redraw::kPage),
    Extended(keys::kIns, MoveMarkerCommand, Redraw::kMarkerMoved),
    Extended(keys::kAltIns, MoveMarkerCommand, Redraw::kMarkerMoved),
    Extended(keys::kDel, MoveMarkerCommand, Redraw::kMarkerMoved),
    Extended(keys::kAltDel, MoveMarkerCommand, Redraw::kMarkerMoved),
    Extended(keys::kCtrlUp, MoveMarkerCommand, Redraw::kMarkerMoved),
    Extended(keys::kCtrlDown, MoveMarkerCommand, Redraw::kMarkerMoved),

    // Up and Down move the wave under the cursor.
    Extended(keys::kUp, BumpUpCommand, Redraw::kBump),
    Extended(keys::kDown, BumpDownCommand, Redraw::kBump),

    // Ctrl+F1..F8, Ctrl+Ins, Ctrl+Del: the steps; Ctrl+F9: the parameter view.
    ExtendedRun(keys::kCtrlF1, keys::kCtrlF8, ChangeStepCommand, Redraw::kNone),
    ExtendedRun(keys::kCtrlIns, keys::kCtrlDel, ChangeStepCommand, Redraw::kNone),
    Extended(keys::kCtrlF9, ShowParametersCommand, Redraw::kNone),

    // Alt+F7 header choice, Alt+F9 plot style, Alt+F10..F12 the colours.
    Extended(keys::kAltF7, ToggleKeptHeaderCommand, Redraw::kNone),
    Extended(keys::kAltF9, NextPlotStyleCommand, Redraw::kPage),
    Extended(keys::kAltF10, NextBackgroundCommand, Redraw::kNone),
    Extended(keys::kAltF11, NextDrawingColourCommand, Redraw::kPage),
    Extended(keys::kAltF12, NextWaveColourCommand, Redraw::kPage),

    // Shift+F1..F10 and Alt+F8: the commands that change the wave.
    Extended(keys::kShiftF1, XOffsetCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 1, YOffsetCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 2, UpsideDownCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 3, ReverseCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 4, ExchangeCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 5, DeleteCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 6, CopyCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 7, MoveCommand, Redraw::kPage),
    Extended(keys::kShiftF1 + 8, BeginMarkCommand, Redraw::kPage),
    Extended(keys::kShiftF10, EndMarkCommand, Redraw::kPage),
    Extended(keys::kAltF8, LevelFillCommand, Redraw::kPage),

    // The effects: F1..F12, Shift+F11, Shift+F12 and Alt+F1..F4 shape the block;
    // Ctrl+F10..F12, Alt+F5 and Alt+F6 change its volume.
    ExtendedRun(keys::kF1, keys::kF10, EffectCommand, Redraw::kPage),
    ExtendedRun(keys::kF11, keys::kShiftF12, EffectCommand, Redraw::kPage),
    ExtendedRun(keys::kAltF1, keys::kAltF4, EffectCommand, Redraw::kPage),
    Extended(keys::kCtrlF10, EffectCommand, Redraw::kPage),
    ExtendedRun(keys::kCtrlF11, keys::kCtrlF12, EffectCommand, Redraw::kPage),
    ExtendedRun(keys::kAltF5, keys::kAltF6, EffectCommand, Redraw::kPage),
};

constexpr bool Covers(const EditorKey& entry, bool extended, uint8_t code) {
  return entry.extended == extended && code >= entry.first_code && code <= entry.last_code;
}

// Every key has at most one entry.
constexpr bool NoKeyTwice() {
  for (const bool extended : {false, true}) {
    for (int code = 0; code <= 255; ++code) {
      int entries = 0;
      for (const EditorKey& entry : kKeyMap) {
        entries += Covers(entry, extended, static_cast<uint8_t>(code)) ? 1 : 0;
      }
      if (entries > 1) return false;
    }
  }
  return true;
}
static_assert(NoKeyTwice(), "a key has two entries in the editor's key map");

}  // namespace

const EditorKey* FindEditorKey(Key key) {
  const auto found = std::find_if(kKeyMap.begin(), kKeyMap.end(), [key](const EditorKey& entry) {
    return Covers(entry, key.extended, key.code);
  });
  return found == kKeyMap.end() ? nullptr : &*found;
}

}  // namespace sonoflet
