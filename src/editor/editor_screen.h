#pragma once
// What the waveform editor draws: the page of the wave, the cursor line, the level
// marker, the status lines, the key-help panel and the parameter view.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics_screen.h"
#include "state/editor_state.h"
#include "state/settings.h"
#include "state/wave.h"

namespace sonoflet {

inline constexpr int kPageSamples = 200;
inline constexpr int kWaveAreaRight = 425;  // the page is drawn in x = 1..425
inline constexpr int kPanelLeft = 430;      // status lines and key help from here

// Plots one sample of a page: index 1..200 and the sample word.
using PagePlotter = std::function<void(uint16_t index, uint16_t value)>;

// Draws the page EditPage: the period in WaveColour, the marked block in DrawingColour,
// samples before the loop start in the other half of the palette. With `clear` the
// wave area is erased first. `plot` stands in for the live plot of the page.
void DrawPage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
              GraphicsScreen& graphics, bool clear, const PagePlotter& plot);
void DrawPage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
              GraphicsScreen& graphics, bool clear);

// The editor's wide layout (two columns per sample, the cursor at 100) takes a screen
// whose highest x is 400 or more.
bool WideEditorScreen(const GraphicsScreen& graphics);

// The x of the cursor line, which is where the sample at column EditCursor - 1 is drawn.
int CursorLineX(const EditorState& editor, int screen_max_x);
void DrawCursorLine(const EditorState& editor, GraphicsScreen& graphics);
void EraseCursorLine(const EditorState& editor, const ColourSettings& colours,
                     GraphicsScreen& graphics);

// The y of the top of the "->" marker for a level.
int MarkerY(int screen_max_y, int32_t level);
void DrawMarker(const EditorState& editor, GraphicsScreen& graphics);
void EraseMarker(const EditorState& editor, const ColourSettings& colours,
                 GraphicsScreen& graphics);

// The eight status lines (text and y), and drawing them over a cleared status area.
struct StatusLine {
  int y = 0;
  std::string text;
};
std::array<StatusLine, 8> StatusLines(const Wave& wave, const EditorState& editor);
void DrawStatusLines(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
                     GraphicsScreen& graphics);

// A failed save's message (EditorState::status_message): in the status area above the
// status lines where the screen reaches that far, else at the top left of the wave
// area. Erasing it redraws what it covered; in the status area the clearing of every
// pass does that.
void DrawStatusMessage(const EditorState& editor, GraphicsScreen& graphics);
void EraseStatusMessage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
                        GraphicsScreen& graphics);

// Clears the top of the panel and draws the key help (the undo line with `undo`).
void ShowKeyHelp(const ColourSettings& colours, Language language, bool undo,
                 GraphicsScreen& graphics);
void DrawKeyHelp(GraphicsScreen& graphics, Language language, bool undo);

// Clears the whole right-hand panel, x = 430 to the right edge.
void ClearPanel(const ColourSettings& colours, GraphicsScreen& graphics);
// The envelope and modulation bytes of LoadedHeader with their labels.
void DrawParameterView(const Wave& wave, Language language, GraphicsScreen& graphics);

// Erases vertical lines x = first..last (clipped to the wave area) in colour 0.
void EraseColumns(const ColourSettings& colours, GraphicsScreen& graphics, int first_x, int last_x);

}  // namespace sonoflet
