#pragma once
// The editor's commands that change the wave. Each works on the wave and the editor
// state only; the key dispatch draws afterwards. A command that would reach outside the
// sample buffer, push a length out of its 16-bit range or leave the loop without a
// sample does nothing and returns false; so does a command whose condition is not met
// (copy and level fill without the undo copy, X-offset on a long period).

#include <cstdint>

#include "state/editor_state.h"
#include "state/wave.h"

namespace sonoflet {

// The samples the last undo copy and the working storage may use: the wave must stay
// below the undo half for both.
inline constexpr int kUndoHalfSamples = kUndoCopyStart;

// The cursor's buffer position, cp.
inline int64_t CursorPosition(const EditorState& editor) {
  return editor.CursorSample();
}

// Up and Down: a triangle of BumpWidth samples each side of the sample under the
// cursor line, BumpHeight times the distance from its edge.
bool BumpWave(Wave& wave, const EditorState& editor, bool up);
bool SetDot(Wave& wave, const EditorState& editor);
// Enter: the loop start at the cursor, which must lie inside the period.
bool SetLoopStart(Wave& wave, const EditorState& editor);
bool SetBeginMark(const Wave& wave, EditorState& editor);
bool SetEndMark(const Wave& wave, EditorState& editor);
// Rotates the period so that it starts at the cursor.
bool XOffset(Wave& wave, const EditorState& editor);
// Shifts every sample by the marker's percentage of full scale, wrapping around; near
// 0 it flips bit 15 (signed to unsigned form and back).
void OffsetWave(Wave& wave, const EditorState& editor);
void UpsideDown(Wave& wave, const EditorState& editor);
bool Reverse(Wave& wave, const EditorState& editor);
bool Exchange(Wave& wave, const EditorState& editor);
// Delete and copy keep loop start < loop end <= wave length.
bool DeleteBlock(Wave& wave, EditorState& editor);
bool CopyBlock(Wave& wave, EditorState& editor);
bool MoveBlock(Wave& wave, const EditorState& editor);
bool LevelFill(Wave& wave, const EditorState& editor);
// Space: the undo copy back into samples 0..WaveLength.
bool Undo(Wave& wave, const EditorState& editor);

// The undo copy of samples first..last (when the undo copy is in use).
void CopyToUndo(Wave& wave, const EditorState& editor, int64_t first, int64_t last);

// Once the wave reaches into the undo half, the undo copy is given up for good.
void KeepUndoWithinBuffer(const Wave& wave, EditorState& editor);

}  // namespace sonoflet
