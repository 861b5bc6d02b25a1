/*
 * Turns editor keys and wave-area clicks into changes of the cursor, page, marker, step sizes and
 * colours. The cursor is a column within the page, so a sample's position is edit_page *
 * kPageSamples plus that column. ChangeStep sets the distances that MoveCursor and MoveMarker
 * later apply, and MoveMarker also derives the effect parameter that the shaping keys read. The
 * colour functions step round a ring of numbers until the three colours differ.
 */
#include "editor/navigation.h"

#include <algorithm>

#include "editor/editor_screen.h"
#include "platform/key_codes.h"

namespace sonoflet {

void MoveCursor(EditorState& editor, const Wave& wave, uint8_t scan_code) {
  switch (scan_code) {
    case keys::kLeft:
      if (editor.cursor_step <= editor.edit_cursor) editor.edit_cursor -= editor.cursor_step;
      break;
    case keys::kRight:
      // A step that would pass column 200 is refused whole, not shortened: with a step of 9,
      // column 191 goes to 200 but 192 stays.
      if (editor.edit_cursor < 201 - editor.cursor_step) editor.edit_cursor += editor.cursor_step;
      break;
    case keys::kCtrlLeft:
      editor.edit_cursor = 0;
      break;
    case keys::kCtrlRight:
      // The first sample after the period when it lies on this page.
      editor.edit_cursor = kPageSamples;
      // When the period ends exactly at the page's end the cursor stays at kPageSamples; the
      // remainder would send it to 0.
      if (kPageSamples * editor.edit_page + kPageSamples > wave.loop_end_samples) {
        editor.edit_cursor = wave.loop_end_samples % kPageSamples;
      }
      break;
    default:
      break;
  }
}

bool PlaceCursorAtPixel(EditorState& editor, int x, const GraphicsScreen& graphics) {
  if (x < 0 || x > kWaveAreaRight) return false;
  // The cursor line stands at x = 2 * column + 20 on the wide layout, at x = column on
  // the narrow one; halfway between two lines goes to the right one.
  const int column = WideEditorScreen(graphics) ? (x - 19) / 2 : x;
  // Clamping catches the margins: on the wide layout x = 0 gives column -9, which becomes 0.
  editor.edit_cursor = std::clamp(column, 0, kPageSamples);
  return true;
}

bool TurnPage(EditorState& editor, const Wave& wave, uint8_t scan_code) {
  const int loop_end = wave.loop_end_samples;
  // A period of one page needs no paging, unless a delete has left the page beyond it.
  if (loop_end <= kPageSamples && editor.edit_page == 0) return false;
  switch (scan_code) {
    case keys::kPgUp:
      // A next page needs at least one sample of the period on it, so a period ending on a page
      // boundary gets no empty page.
      if (kPageSamples * editor.edit_page + kPageSamples < loop_end) ++editor.edit_page;
      break;
    case keys::kPgDn:
      if (editor.edit_page >= 1) --editor.edit_page;
      break;
    case keys::kHome:
      editor.edit_page = 0;
      break;
    case keys::kEnd:
      // The page of the last sample, hence the - 1: a period of exactly two pages ends on page 1.
      // The signed arithmetic gives page 0 for an empty period.
      editor.edit_page = static_cast<int16_t>((loop_end - 1) / kPageSamples);
      break;
    default:
      break;
  }
  // True even if the page stayed the same, as with PgDn on page 0.
  return true;
}

void MoveMarker(EditorState& editor, uint8_t scan_code) {
  switch (scan_code) {
    case keys::kIns:
    case keys::kAltIns:
      if (editor.marker_level + editor.marker_step <= 32767) {
        editor.marker_level += editor.marker_step;
      }
      break;
    case keys::kDel:
    case keys::kAltDel:
      if (editor.marker_level - editor.marker_step >= -32768) {
        editor.marker_level -= editor.marker_step;
      }
      break;
    case keys::kCtrlUp:
      editor.marker_level = 32767;
      break;
    case keys::kCtrlDown:
      editor.marker_level = -32768;
      break;
    default:
      break;
  }
  // Dividing by 328 keeps the magnitude below 100 (32767 gives about 99.9), inside the first of
  // the 100-wide bands by which SampleShaper picks an effect.
  editor.effect_parameter = static_cast<Real>(editor.marker_level) / 328.0L;
}

void ChangeStep(EditorState& editor, uint8_t scan_code) {
  switch (scan_code) {
    case keys::kCtrlF1:
    case keys::kCtrlIns:
      if (editor.marker_step < kMarkerStepLimit) editor.marker_step *= 2;
      break;
    case keys::kCtrlF1 + 1:
    case keys::kCtrlDel:
      if (editor.marker_step > 0) editor.marker_step /= 2;
      break;
    case keys::kCtrlF1 + 2:
      if (editor.bump_height < 900)
        editor.bump_height = static_cast<int16_t>(editor.bump_height + 100);
      break;
    case keys::kCtrlF1 + 3:
      if (editor.bump_height > 100)
        editor.bump_height = static_cast<int16_t>(editor.bump_height - 100);
      break;
    case keys::kCtrlF1 + 4:
      if (editor.cursor_step < 9) ++editor.cursor_step;
      break;
    case keys::kCtrlF1 + 5:
      if (editor.cursor_step > 1) --editor.cursor_step;
      break;
    case keys::kCtrlF1 + 6:
      if (editor.bump_width < 9) ++editor.bump_width;
      break;
    case keys::kCtrlF1 + 7:
      if (editor.bump_width > 1) --editor.bump_width;
      break;
    default:
      break;
  }
}

PlotStyle NextPlotStyle(PlotStyle style) {
  const auto number = static_cast<uint8_t>(style);
  // Counts by number, so the styles must stay consecutive with the last one at 3.
  return number < 3 ? static_cast<PlotStyle>(number + 1) : PlotStyle::kLines;
}

namespace {
uint8_t NextColour(uint8_t colour, uint8_t after_fifteen) {
  return colour < 15 ? static_cast<uint8_t>(colour + 1) : after_fifteen;
}
}  // namespace

void NextBackgroundColour(ColourSettings& colours, GraphicsScreen& graphics) {
  do {
    // The next number is taken from the screen and read back after setting, so a skipped colour is
    // also set for a moment. Starting again at 0 lets the background be colour 0.
    graphics.SetBackgroundColour(NextColour(static_cast<uint8_t>(graphics.BackgroundColour()), 0));
    colours.background_colour = static_cast<uint8_t>(graphics.BackgroundColour());
  } while (colours.background_colour == colours.drawing_colour ||
           colours.background_colour == colours.wave_colour);
}

void NextDrawingColour(ColourSettings& colours) {
  do {
    // At most two of the fifteen colours are taken, so the search ends: from 6, with wave 7 and
    // background 8, it stops at 9.
    colours.drawing_colour = NextColour(colours.drawing_colour, 1);
  } while (colours.wave_colour == colours.drawing_colour ||
           colours.drawing_colour == colours.background_colour);
}

void NextWaveColour(ColourSettings& colours) {
  do {
    colours.wave_colour = NextColour(colours.wave_colour, 1);
  } while (colours.wave_colour == colours.drawing_colour ||
           colours.wave_colour == colours.background_colour);
}

}  // namespace sonoflet
