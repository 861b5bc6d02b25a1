#include "editor/editor.h"

#include "editor/commands.h"
#include "editor/editor_screen.h"
#include "editor/key_map.h"
#include "editor/navigation.h"
#include "editor/save.h"
#include "patchfile/gf1_layout.h"
#include "platform/key_codes.h"
#include "platform/screen_text.h"
#include "state/file_messages.h"

namespace sonoflet {
namespace {

constexpr uint32_t kLowestFrequencyMilliHz = 1;
constexpr uint32_t kHighestFrequencyMilliHz = 33554432;

void RedrawBefore(Redraw redraw, const EditorContext& c) {
  switch (redraw) {
    case Redraw::kCursorMoved:
      EraseCursorLine(c.editor, c.colours, c.graphics);
      break;
    case Redraw::kMarkerMoved:
      EraseMarker(c.editor, c.colours, c.graphics);
      break;
    default:
      break;
  }
}

void RedrawAfter(Redraw redraw, const EditorContext& c) {
  switch (redraw) {
    case Redraw::kNone:
      break;
    case Redraw::kCursorMoved:
    case Redraw::kPageOver:
      DrawPage(c.wave, c.editor, c.colours, c.graphics, false);
      break;
    case Redraw::kMarkerMoved:
      DrawMarker(c.editor, c.graphics);
      break;
    case Redraw::kPage:
      DrawPage(c.wave, c.editor, c.colours, c.graphics, true);
      break;
    case Redraw::kBump: {
      // The old curve is erased where the changed samples and the lines into and out of
      // them were drawn.
      const int q = c.editor.edit_cursor - 1;
      const int width = c.editor.bump_width;
      if (WideEditorScreen(c.graphics)) {
        EraseColumns(c.colours, c.graphics, 2 * (q - width) + 22, 2 * (q + width) + 22);
      } else {
        EraseColumns(c.colours, c.graphics, q - width + 1, q + width + 1);
      }
      DrawPage(c.wave, c.editor, c.colours, c.graphics, false);
      break;
    }
  }
}

}  // namespace

void ResetEditorStartValues(EditorState& editor) {
  editor = EditorState{};
}

void EnterEditor(const EditorContext& context) {
  Wave& wave = context.wave;
  EditorState& editor = context.editor;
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
  DrawPage(wave, editor, context.colours, context.graphics, true);
  editor.edit_cursor = WideEditorScreen(context.graphics) ? 100 : 50;
}

void DrawEditorFrame(const EditorContext& context) {
  GraphicsScreen& graphics = context.graphics;
  EditorState& editor = context.editor;
  // The key help is drawn only on a screen wider than 401 pixels.
  if (graphics.MaxX() > 400 && editor.redraw_help_panel) {
    ShowKeyHelp(context.colours, context.language, editor.undo_available, graphics);
  }
  graphics.SetColour(context.colours.drawing_colour);
  DrawCursorLine(editor, graphics);
  DrawMarker(editor, graphics);
  DrawStatusLines(context.wave, editor, context.colours, graphics);
  if (!editor.status_message.empty()) DrawStatusMessage(editor, graphics);
  editor.redraw_help_panel = false;
}

namespace {

// A message in the status area stands until the next key or mouse event.
void DropStatusMessage(const EditorContext& context) {
  if (context.editor.status_message.empty()) return;
  context.editor.status_message.clear();
  EraseStatusMessage(context.wave, context.editor, context.colours, context.graphics);
}

}  // namespace

KeyOutcome HandleEditorKey(const EditorContext& context, Key key) {
  DropStatusMessage(context);
  const EditorKey* entry = FindEditorKey(key);
  if (entry == nullptr) return KeyOutcome::kContinue;
  RedrawBefore(entry->redraw, context);
  if (entry->command(context, key.code)) {
    // Once a command has made the wave reach into the undo half, the undo copy is gone.
    KeepUndoWithinBuffer(context.wave, context.editor);
    RedrawAfter(entry->redraw, context);
  }
  return entry->outcome;
}

KeyOutcome HandleEditorMouse(const EditorContext& context, const MouseEvent& mouse) {
  DropStatusMessage(context);
  switch (mouse.action) {
    case MouseEvent::Action::kWheelDown:
      return HandleEditorKey(context, Key{true, keys::kPgUp});
    case MouseEvent::Action::kWheelUp:
      return HandleEditorKey(context, Key{true, keys::kPgDn});
    case MouseEvent::Action::kClick: {
      // Drawn as a cursor key's move: the old line erased, the page drawn over it.
      EditorState moved = context.editor;
      if (!PlaceCursorAtPixel(moved, mouse.x, context.graphics)) return KeyOutcome::kContinue;
      RedrawBefore(Redraw::kCursorMoved, context);
      context.editor = moved;
      RedrawAfter(Redraw::kCursorMoved, context);
      return KeyOutcome::kContinue;
    }
  }
  return KeyOutcome::kContinue;
}

namespace {

// Esc: writes the patch and puts it in place; false, with the reason in the status
// message, when a file problem stops it. The loop is completed only in the bytes
// written, so that a failed save leaves every sample as it was.
bool SaveAndCommit(ProgramState& state, const PatchPlan& plan, OutputFile& patch_file) {
  const Bilingual* problem = FileMessage([&]() -> const Bilingual* {
    if (!patch_file.is_open()) patch_file.Reopen();
    patch_file.WriteBytes(EditedPatchBytes(state.wave, state.patch, plan.length_in_use));
    patch_file.Commit();
    return nullptr;
  });
  if (problem == nullptr) return true;
  patch_file.Discard();
  state.editor.status_message = Cp865(problem->In(state.language));
  return false;
}

}  // namespace

EditorOutcome RunEditor(ProgramState& state, Platform& platform, const PatchPlan& plan,
                        OutputFile& patch_file) {
  const EditorContext context{state.wave,     state.editor,       state.colours,
                              state.language, platform.graphics,  platform.keyboard,
                              state.patch,    plan.length_in_use, platform.sound};
  EnterEditor(context);
  for (;;) {
    DrawEditorFrame(context);
    const InputEvent input = platform.keyboard.ReadInput();
    const KeyOutcome outcome = input.kind == InputEvent::Kind::kKey
                                   ? HandleEditorKey(context, input.key)
                                   : HandleEditorMouse(context, input.mouse);
    if (outcome == KeyOutcome::kSave && SaveAndCommit(state, plan, patch_file)) {
      return EditorOutcome::kSaved;
    }
  }
}

}  // namespace sonoflet
