#pragma once
// The editor keys that change what is shown and where, not the samples: cursor, paging,
// the level marker, the step sizes, the plot style and the colours.

#include <cstdint>

#include "platform/graphics_screen.h"
#include "state/program_state.h"

namespace sonoflet {

// MarkerStep doubles no further once it reaches this: a larger step can never move the
// marker within -32,768..32,767.
inline constexpr int32_t kMarkerStepLimit = 65536;

// The cursor keys: Left, Right, Ctrl+Left, Ctrl+Right.
void MoveCursor(ProgramState& state, GraphicsScreen& graphics, uint8_t scan_code);
// PgUp (next page), PgDn, Home, End; nothing at all when the period fits one page and
// that page is shown.
void TurnPage(ProgramState& state, GraphicsScreen& graphics, uint8_t scan_code);
// Ins, Del and their Alt forms, Ctrl+Up, Ctrl+Down.
void MoveMarker(ProgramState& state, GraphicsScreen& graphics, uint8_t scan_code);
// Ctrl+F1..F8 and Ctrl+Ins, Ctrl+Del: the steps; nothing is drawn.
void ChangeStep(EditorState& editor, uint8_t scan_code);
// Lines, dots, bars, then lines again. A colour file's 0 goes on to lines, and so does
// any number beyond bars.
PlotStyle NextPlotStyle(PlotStyle style);
// Alt+F9 plot style, Alt+F10..F12 the three colours.
void ChangeDisplay(ProgramState& state, GraphicsScreen& graphics, uint8_t scan_code);

}  // namespace sonoflet
