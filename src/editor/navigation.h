#pragma once
// The editor keys that change what is shown and where, not the samples: cursor, paging,
// the level marker, the step sizes, the plot style and the colours. Each changes the
// editor's state only; the key map draws around it.

#include <cstdint>

#include "platform/graphics_screen.h"
#include "state/editor_state.h"
#include "state/settings.h"
#include "state/wave.h"

namespace sonoflet {

// MarkerStep doubles no further once it reaches this: a larger step can never move the
// marker within -32,768..32,767.
inline constexpr int32_t kMarkerStepLimit = 65536;

// The cursor keys: Left, Right, Ctrl+Left, Ctrl+Right.
void MoveCursor(EditorState& editor, const Wave& wave, uint8_t scan_code);
// A click at pixel x of the wave area: the cursor goes to the column whose cursor line
// is nearest; false, changing nothing, for a click beside the wave area (the panel).
bool PlaceCursorAtPixel(EditorState& editor, int x, const GraphicsScreen& graphics);
// PgUp (next page), PgDn, Home, End; false, changing nothing, when the period fits one
// page and that page is shown.
bool TurnPage(EditorState& editor, const Wave& wave, uint8_t scan_code);
// Ins, Del and their Alt forms, Ctrl+Up, Ctrl+Down; the effect parameter "y" follows
// the level.
void MoveMarker(EditorState& editor, uint8_t scan_code);
// Ctrl+F1..F8 and Ctrl+Ins, Ctrl+Del: the steps.
void ChangeStep(EditorState& editor, uint8_t scan_code);

// Lines, dots, bars, then lines again. A colour file's 0 goes on to lines, and so does
// any number beyond bars.
PlotStyle NextPlotStyle(PlotStyle style);
// The next background colour that is neither the drawing nor the wave colour, counted
// from the one the screen shows; setting it changes the whole screen at once.
void NextBackgroundColour(ColourSettings& colours, GraphicsScreen& graphics);
// The next drawing (wave) colour, 1..15, that is neither of the other two.
void NextDrawingColour(ColourSettings& colours);
void NextWaveColour(ColourSettings& colours);

}  // namespace sonoflet
