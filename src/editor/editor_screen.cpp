/*
 * Draws what the editor shows on a GraphicsScreen: a page of samples, the cursor line, the level
 * marker, status text, key help and the parameter bytes. Wave and editor state are read and not
 * changed; what the functions share is the screen's current colour. Erasing means drawing in
 * colour 0, after which the drawing colour is put back, because DrawCursorLine, DrawMarker and the
 * text functions use whatever colour is in force. A line or marker must be erased while the state
 * still holds its old position.
 */
#include "editor/editor_screen.h"

#include <algorithm>

#include "base/numbers.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/sample_output.h"
#include "platform/screen_text.h"

namespace sonoflet {
namespace {

constexpr int kStatusBottom = 89;
constexpr int kWideLayoutMaxX = 400;  // the lowest highest x of the wide layout
constexpr int kHelpLeft = 500;
constexpr int kHelpRight = 639;
constexpr int kHelpBottom = 99;

// The decimal text of v right-aligned in `width` characters, wider when needed.
std::string RightAligned(long long value, std::size_t width) {
  std::string text = std::to_string(value);
  // The size test also guards the subtraction, which is unsigned and would wrap for a longer text.
  // In width 5, 42 gets three leading spaces and 123456 stays whole.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The vertical lines x = first_x..last_x from y = 1 to bottom_y, as one fill.
void VerticalLines(GraphicsScreen& graphics, int first_x, int last_x, int bottom_y) {
  graphics.FillColumns(first_x, last_x, 1, bottom_y);
}

struct HelpText {
  int y;
  Bilingual text;
};

constexpr HelpText kHelpTexts[] = {
    {95, {"INS/DEL : -> up/down", "INS/DEL : -> op/ned"}},
    {105, {"PgUp/PgDn page no.", "PgUp/PgDn sidenummer"}},
    {125, {"Arrow le/ri move cursor", "Pil ve/hj bevæg markør"}},
    {135, {"Arrow up/dn move wave", "Pil op/ned bevæg kurve"}},
    {145, {"HOME go to first page", "HOME bevæger til start"}},
    {155, {"END  go to last page", "END bevæger til slut"}},
    {170, {"F1-F12 : Effects", "F1-F12 : Effekter"}},
    {185, {"SH+F1  : X-Offset", "SH+F1  : X-Forskyd"}},
    {195, {"SH+F2  : Y-Offset", "SH+F2  : Y-Forskyd"}},
    {205, {"SH+F3  : Upside down", "SH+F3  : Omvendt"}},
    {215, {"SH+F4  : Reverse", "SH+F4  : Baglæns"}},
    {225, {"SH+F5  : Exchange bm-em", "SH+F5  : Ombyt bm-sm"}},
    {235, {"SH+F6  : Delete bm-em", "SH+F6  : Slet bm-sm"}},
    {245, {"SH+F7  : Copy bm-em", "SH+F7  : Kopier bm-sm"}},
    {255, {"SH+F8  : Move bm-em", "SH+F8  : Flyt bm-sm"}},
    {265, {"SH+F9  : Begin mark.", "SH+F9  : Begynd mærk."}},
    {275, {"SH+F10 : End mark.", "SH+F10 : Slut mærk."}},
    {290, {"CTRL+F1-F8 : Speed", "CTRL+F1-F8 : Hastighed"}},
    {300, {"CTRL+F9 : Parameters", "CTRL+F9 : Parametre"}},
    {310, {"CTRL+F10: Extend to max.", "CTRL+F10: Udvid til max."}},
    {320, {"CTRL+F11: Volume/Tremolo", "CTRL+F11: Lydstyrke"}},
    {330, {"CTRL+F12: Volume var.", "CTRL+F12: Lydstyrke var."}},
    {340, {"CTRL+LFT: Home - x", "CTRL+Ven: Start - x"}},
    {350, {"CTRL+RGT: End  - x", "CTRL+Hjr: Slut  - x"}},
    {360, {"CTRL+UP : Up   - y", "CTRL+Op : Op  - y"}},
    {370, {"CTRL+DWN: Down - y", "CTRL+Ned: Ned - y"}},
    {390, {" .  : Set dot here", " .  : Sæt punkt her"}},
    {410, {"SPACE : Undo", "SPACE : Fortryd"}},
    {420, {"ESC   : Save and exit", "ESC   : Gem og afslut"}},
    {430, {"Enter : Set beginning", "Enter : Sæt begyndelse"}},
    {445, {"Play notes (piano keys):", "Spil toner (klaviatur):"}},
    {455, {"ZSXDCVGBHNJM, : C4-C5", "ZSXDCVGBHNJM, : C4-C5"}},
    {465, {"Q2W3ER5T6Y7UI : C5-C6", "Q2W3ER5T6Y7UI : C5-C6"}},
};
// Must equal the y of the SPACE line in the table, since DrawKeyHelp recognises the undo line by
// this position alone.
constexpr int kUndoHelpY = 410;

// Both texts are plain ASCII, so they are drawn without the Cp865 conversion that the help texts
// need.
constexpr Bilingual kPressAKey = {"Press a key", "Tryk en tast"};

constexpr int kStatusMessageY = 1;  // above the first status line, inside the cleared area
constexpr int kWaveAreaMessageX = 4;

// Stricter than the wide layout test: a screen with highest x 420 is wide but has no status area.
bool StatusAreaShown(const GraphicsScreen& graphics) {
  return graphics.MaxX() > kPanelLeft;
}

}  // namespace

// Without `clear` the samples are drawn over what is already there, so a caller that changed
// samples has to erase their old columns first, as the bump redraw does with EraseColumns.
void DrawPage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
              GraphicsScreen& graphics, bool clear, const PagePlotter& plot) {
  if (clear) {
    graphics.SetColour(0);
    VerticalLines(graphics, 1, kWaveAreaRight, graphics.MaxY());
    // The loop sets no colour for a sample inside the marked block, so this one applies when the
    // page's first sample is marked. Without `clear` that sample takes the colour the caller left.
    graphics.SetColour(colours.wave_colour);
  }
  // Pages count from 0 here, while the status line shows them from 1: page 2 starts at sample 400.
  const int first = kPageSamples * editor.edit_page;
  for (int i = first; i < first + kPageSamples; ++i) {
    // Samples from the loop end on are not plotted, which leaves the rest of a last page empty.
    if (i < wave.loop_end_samples) {
      // Inside the marked block the colour in force stays: DrawingColour from the
      // sample before.
      if (i >= editor.end_mark || i < editor.begin_mark) graphics.SetColour(colours.wave_colour);
      const bool before_loop = i < wave.loop_start_samples;
      // Adding 8 modulo 16 swaps the palette halves and is its own inverse: colour 14 becomes 6
      // for the plot, and the same step afterwards turns 6 back into 14.
      if (before_loop) graphics.SetColour((graphics.Colour() + 8) % 16);
      // Sample 200 gets index 1 and sample 399 index 200, so the plotter sees the same range on
      // each page.
      plot(static_cast<uint16_t>(i % kPageSamples + 1), wave.samples[i]);
      if (before_loop) graphics.SetColour((graphics.Colour() + 8) % 16);
    }
    // Runs for unplotted samples too, so the page ends with the drawing colour in force. With
    // marks 50 and 100, samples 50 to 99 take it over and sample 100 returns to the wave colour.
    graphics.SetColour(colours.drawing_colour);
  }
}

void DrawPage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
              GraphicsScreen& graphics, bool clear) {
  // A page starts at index 1, so no line reaches back into the page drawn before.
  LivePlot plot = LivePlot::OfEditorPage(graphics, colours.plot_style);
  // The lambda holds `plot` by reference, which is enough because the page is finished before this
  // function returns.
  DrawPage(wave, editor, colours, graphics, clear,
           [&plot](uint16_t index, uint16_t value) { plot.Plot(index, value); });
}

bool WideEditorScreen(const GraphicsScreen& graphics) {
  return graphics.MaxX() >= kWideLayoutMaxX;
}

// Cursor 100 gives x = 220 in the wide layout and x = 100 in the narrow one.
int CursorLineX(const EditorState& editor, int screen_max_x) {
  const int32_t cursor = editor.edit_cursor;
  return screen_max_x >= kWideLayoutMaxX ? 2 * cursor + 20 : cursor;
}

void DrawCursorLine(const EditorState& editor, GraphicsScreen& graphics) {
  const int x = CursorLineX(editor, graphics.MaxX());
  graphics.Line(x, 1, x, graphics.MaxY());
}

// The black line also wipes the wave's pixels in that column, so the page has to be drawn again
// afterwards.
void EraseCursorLine(const EditorState& editor, const ColourSettings& colours,
                     GraphicsScreen& graphics) {
  graphics.SetColour(0);
  DrawCursorLine(editor, graphics);
  graphics.SetColour(colours.drawing_colour);
}

// Higher levels give a smaller y, further up the screen. With a highest y of 479, level 0 gives
// 238.3, rounded to 238, and level 20000 gives 238.3 - 119.75, rounded to 119.
int MarkerY(int screen_max_y, int32_t level) {
  const Real height = static_cast<Real>(screen_max_y);
  return static_cast<int>(
      RoundToInteger(height / 2.01L - height * static_cast<Real>(level) / 80000.0L));
}

void DrawMarker(const EditorState& editor, GraphicsScreen& graphics) {
  graphics.OutTextXY(4, MarkerY(graphics.MaxY(), editor.marker_level), "->");
}

void EraseMarker(const EditorState& editor, const ColourSettings& colours,
                 GraphicsScreen& graphics) {
  graphics.SetColour(0);
  DrawMarker(editor, graphics);
  graphics.SetColour(colours.drawing_colour);
}

std::array<StatusLine, 8> StatusLines(const Wave& wave, const EditorState& editor) {
  // Rounds up to whole pages: a period of 400 samples gives 2 pages and 401 gives 3. A period of 0
  // still gives 1, as the division truncates towards zero.
  const int pages = (static_cast<int>(wave.loop_end_samples) - 1) / kPageSamples + 1;
  return {{
      {10, "x   : " + RightAligned(editor.CursorSample(), 5)},
      {20, "y   : " + RightAligned(RoundToInteger(editor.effect_parameter), 3)},
      {30, "Hor.: " + std::string(1, static_cast<char>('0' + editor.bump_height / 100))},
      {40, "Ver.: " + std::string(1, static_cast<char>('0' + editor.cursor_step))},
      {50, "Per.: " + RightAligned(wave.loop_end_samples, 5)},
      {60, "Beg.: " + RightAligned(wave.loop_start_samples, 5)},
      {70, "Mar.: " + RightAligned(editor.begin_mark, 5) + "-" + RightAligned(editor.end_mark, 5)},
      {80, "Side: " + RightAligned(editor.edit_page + 1, 3) + " / " + RightAligned(pages, 3)},
  }};
}

// Runs on each pass and clears the area first, so shorter texts leave nothing of longer ones
// behind.
void DrawStatusLines(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
                     GraphicsScreen& graphics) {
  graphics.SetColour(0);
  VerticalLines(graphics, kPanelLeft, graphics.MaxX(), kStatusBottom);
  graphics.SetColour(colours.drawing_colour);
  for (const StatusLine& line : StatusLines(wave, editor)) {
    graphics.OutTextXY(kPanelLeft, line.y, line.text);
  }
}

// Must come after DrawStatusLines, whose fill from y = 1 would wipe the message and which leaves
// the drawing colour set for it.
void DrawStatusMessage(const EditorState& editor, GraphicsScreen& graphics) {
  const int x = StatusAreaShown(graphics) ? kPanelLeft : kWaveAreaMessageX;
  graphics.OutTextXY(x, kStatusMessageY, editor.status_message);
}

void EraseStatusMessage(const Wave& wave, const EditorState& editor, const ColourSettings& colours,
                        GraphicsScreen& graphics) {
  if (!StatusAreaShown(graphics)) DrawPage(wave, editor, colours, graphics, true);
}

// The fill stops at y = 99, so help text further down is drawn over what stands there; ClearPanel
// empties the whole panel.
void ShowKeyHelp(const ColourSettings& colours, Language language, bool undo,
                 GraphicsScreen& graphics) {
  graphics.SetColour(0);
  VerticalLines(graphics, kHelpLeft, kHelpRight, kHelpBottom);
  graphics.SetColour(colours.drawing_colour);
  DrawKeyHelp(graphics, language, undo);
}

void DrawKeyHelp(GraphicsScreen& graphics, Language language, bool undo) {
  for (const HelpText& help : kHelpTexts) {
    if (help.y == kUndoHelpY && !undo) continue;
    graphics.OutTextXY(kPanelLeft, help.y, Cp865(help.text.In(language)));
  }
}

void ClearPanel(const ColourSettings& colours, GraphicsScreen& graphics) {
  graphics.SetColour(0);
  VerticalLines(graphics, kPanelLeft, graphics.MaxX(), graphics.MaxY());
  graphics.SetColour(colours.drawing_colour);
}

// Sets no colour and clears nothing, so the panel should be cleared beforehand; ClearPanel also
// leaves the drawing colour in force.
void DrawParameterView(const Wave& wave, Language language, GraphicsScreen& graphics) {
  // The envelope's twelve bytes are labelled 8..19 from y = 132 down, the six
  // modulation bytes 2..7 from y = 36; rows are 12 pixels apart.
  const auto show = [&](gf1::BytesField field, int first_label, int first_y) {
    const auto bytes = gf1::Bytes(wave.loaded_header, field);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const int row = static_cast<int>(k);
      graphics.OutTextXY(450, first_y + 12 * row,
                         RightAligned(first_label + row, 3) + " : " + RightAligned(bytes[k], 3));
    }
  };
  show(gf1::kEnvelope, 8, 132);
  show(gf1::kModulation, 2, 36);
  graphics.OutTextXY(450, 340, kPressAKey.In(language));
}

// A bump near the edge may ask for columns outside the wave area: -6 to 14 is cut to 1 to 14, and
// the right limit keeps the panel untouched.
void EraseColumns(const ColourSettings& colours, GraphicsScreen& graphics, int first_x,
                  int last_x) {
  graphics.SetColour(0);
  VerticalLines(graphics, std::max(first_x, 1), std::min(last_x, kWaveAreaRight), graphics.MaxY());
  graphics.SetColour(colours.drawing_colour);
}

}  // namespace sonoflet
