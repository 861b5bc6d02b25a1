#include "editor/editor.h"

#include "editor/commands.h"
#include "editor/editor_screen.h"
#include "editor/effect_keys.h"
#include "editor/navigation.h"
#include "editor/save.h"
#include "patchfile/gf1_layout.h"
#include "platform/key_codes.h"

namespace sonoflet {
namespace {

constexpr uint8_t kDot = '.';
constexpr uint32_t kLowestFrequencyMilliHz = 1;
constexpr uint32_t kHighestFrequencyMilliHz = 33554432;

// Up and Down erase the old curve where the changed samples and the lines into and out
// of them are drawn, then repaint the page over it.
void Bump(ProgramState& state, GraphicsScreen& graphics, bool up) {
  const int q = state.editor.edit_cursor - 1;
  const int width = state.editor.bump_width;
  if (!BumpWave(state.wave, state.editor, up)) return;
  if (WideEditorScreen(graphics)) {
    EraseColumns(state.colours, graphics, 2 * (q - width) + 22, 2 * (q + width) + 22);
  } else {
    EraseColumns(state.colours, graphics, q - width + 1, q + width + 1);
  }
  DrawPage(state.wave, state.editor, state.colours, graphics, false);
}

void ShowParameters(ProgramState& state, GraphicsScreen& graphics, Keyboard& keyboard) {
  ClearPanel(state.colours, graphics);
  DrawParameterView(state.wave, state.language, graphics);
  // One character only: the second code of an extended key reaches the next pass.
  (void)keyboard.ReadKey();
  state.editor.redraw_help_panel = true;
  ClearPanel(state.colours, graphics);
}

// The commands that change the wave; true when the page is to be redrawn.
bool WaveCommand(ProgramState& state, uint8_t scan_code) {
  Wave& wave = state.wave;
  EditorState& editor = state.editor;
  switch (scan_code) {
    case keys::kShiftF1:
      return XOffset(wave, editor);
    case keys::kShiftF1 + 1:
      OffsetWave(wave, editor);
      return true;
    case keys::kShiftF1 + 2:
      UpsideDown(wave, editor);
      return true;
    case keys::kShiftF1 + 3:
      return Reverse(wave, editor);
    case keys::kShiftF1 + 4:
      return Exchange(wave, editor);
    case keys::kShiftF1 + 5:
      return DeleteBlock(wave, editor);
    case keys::kShiftF1 + 6:
      return CopyBlock(wave, editor);
    case keys::kShiftF1 + 7:
      return MoveBlock(wave, editor);
    case keys::kShiftF1 + 8:
      return SetBeginMark(wave, editor);
    case keys::kShiftF1 + 9:
      return SetEndMark(wave, editor);
    case keys::kAltF1 + 7:  // Alt+F8
      return LevelFill(wave, editor);
    default:
      return HandleEffectKey(wave, editor, scan_code);
  }
}

KeyOutcome HandleExtendedKey(ProgramState& state, GraphicsScreen& graphics, Keyboard& keyboard,
                             uint8_t scan_code) {
  switch (scan_code) {
    case keys::kLeft:
    case keys::kRight:
    case keys::kCtrlLeft:
    case keys::kCtrlRight:
      MoveCursor(state, graphics, scan_code);
      break;
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kHome:
    case keys::kEnd:
      TurnPage(state, graphics, scan_code);
      break;
    case keys::kIns:
    case keys::kAltIns:
    case keys::kDel:
    case keys::kAltDel:
    case keys::kCtrlUp:
    case keys::kCtrlDown:
      MoveMarker(state, graphics, scan_code);
      break;
    case keys::kCtrlF1:
    case keys::kCtrlF1 + 1:
    case keys::kCtrlF1 + 2:
    case keys::kCtrlF1 + 3:
    case keys::kCtrlF1 + 4:
    case keys::kCtrlF1 + 5:
    case keys::kCtrlF1 + 6:
    case keys::kCtrlF1 + 7:
    case keys::kCtrlIns:
    case keys::kCtrlDel:
      ChangeStep(state.editor, scan_code);
      break;
    case keys::kCtrlF1 + 8:  // Ctrl+F9
      ShowParameters(state, graphics, keyboard);
      break;
    case keys::kAltF1 + 8:  // Alt+F9
    case keys::kAltF1 + 9:  // Alt+F10
    case keys::kAltF11:
    case keys::kAltF12:
      ChangeDisplay(state, graphics, scan_code);
      break;
    case keys::kUp:
    case keys::kDown:
      Bump(state, graphics, scan_code == keys::kUp);
      break;
    case keys::kAltF1 + 6:  // Alt+F7
      state.wave.reuse_loaded_header = !state.wave.reuse_loaded_header;
      break;
    default:
      if (WaveCommand(state, scan_code)) {
        KeepUndoWithinBuffer(state.wave, state.editor);
        DrawPage(state.wave, state.editor, state.colours, graphics, true);
      }
      break;
  }
  return KeyOutcome::kContinue;
}

}  // namespace

void ResetEditorStartValues(EditorState& editor) {
  editor = EditorState{};
}

void EnterEditor(ProgramState& state, GraphicsScreen& graphics) {
  Wave& wave = state.wave;
  EditorState& editor = state.editor;
  auto& header = wave.loaded_header;
  // One wave: the low byte of the waveform count only, the high byte stays as loaded.
  header[gf1::kWaveformCount.offset] = 1;
  gf1::Put(header, gf1::kWaveCount, 1);
  // The wave plays over the whole keyboard.
  gf1::Put(header, gf1::kLowFrequency, kLowestFrequencyMilliHz);
  gf1::Put(header, gf1::kHighFrequency, kHighestFrequencyMilliHz);
  editor.undo_available = wave.wave_samples <= kUndoHalfSamples;
  editor.begin_mark = 0;
  editor.end_mark = wave.loop_end_samples;
  CopyToUndo(wave, editor, 0, wave.wave_samples);
  DrawPage(state.wave, state.editor, state.colours, graphics, true);
  editor.edit_cursor = WideEditorScreen(graphics) ? 100 : 50;
}

void DrawEditorFrame(ProgramState& state, GraphicsScreen& graphics) {
  if (graphics.MaxX() > 400 && state.editor.redraw_help_panel) {
    ShowKeyHelp(state.colours, state.language, state.editor.undo_available, graphics);
  }
  graphics.SetColour(state.colours.drawing_colour);
  DrawCursorLine(state.editor, graphics);
  DrawMarker(state.editor, graphics);
  DrawStatusLines(state.wave, state.editor, state.colours, graphics);
  state.editor.redraw_help_panel = false;
}

KeyOutcome HandleEditorKey(ProgramState& state, GraphicsScreen& graphics, Keyboard& keyboard,
                           Key key) {
  if (key.extended) return HandleExtendedKey(state, graphics, keyboard, key.code);
  switch (key.code) {
    case keys::kEscape:
      return KeyOutcome::kSave;
    case keys::kSpace:
      if (Undo(state.wave, state.editor))
        DrawPage(state.wave, state.editor, state.colours, graphics, true);
      break;
    case keys::kEnter:
      if (SetLoopStart(state.wave, state.editor))
        DrawPage(state.wave, state.editor, state.colours, graphics, false);
      break;
    case kDot:
      if (SetDot(state.wave, state.editor))
        DrawPage(state.wave, state.editor, state.colours, graphics, true);
      break;
    default:
      break;
  }
  return KeyOutcome::kContinue;
}

EditorOutcome RunEditor(ProgramState& state, Platform& platform, const PatchPlan& plan,
                        OutputFile& patch_file) {
  EnterEditor(state, platform.graphics);
  for (;;) {
    DrawEditorFrame(state, platform.graphics);
    const Key key = ReadWholeKey(platform.keyboard);
    if (HandleEditorKey(state, platform.graphics, platform.keyboard, key) == KeyOutcome::kSave) {
      SaveEditedPatch(state.wave, state.patch, plan.length_in_use, patch_file);
      return EditorOutcome::kSaved;
    }
  }
}

}  // namespace sonoflet
