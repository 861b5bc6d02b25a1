#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "state/program_state.h"

namespace sonoflet {

// Writes the menu text from row 1. The F7 row is shown only when the help file of the
// language is there.
void ShowMainMenu(TextScreen& screen, Language language, bool help_file_found);

// The choice of the menu line on text-screen row `row` ('1'..'8' or Escape), or none
// for a row without one.
std::optional<uint8_t> MainMenuChoiceAtRow(int row, bool help_file_found);

// Shows the menu and reads keys until Escape or '1'..'8' (F1..F8 and ';'..'B' count as
// '1'..'8'); a click on a menu line chooses that line. Handles F7 and F8 itself;
// returns the key. F5 and Escape are returned for the caller to end the program. The
// character p or P plays the scale with the patch named in sonoflet.cfg, or says on the
// bottom row why it does not; the next key stops it and then acts as usual.
uint8_t MainMenu(ProgramState& state, Platform& platform);

// Sets the colour file's text colours and clears the screen.
void ClearTextScreen(const ColourSettings& colours, TextScreen& screen);

}  // namespace sonoflet
