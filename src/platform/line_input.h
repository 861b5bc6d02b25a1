#pragma once

#include <cstddef>
#include <string>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace sonoflet {

// Reads one line at the cursor with echo: printable keys are echoed and kept up to
// `max_length` characters (further ones are cut), Backspace deletes the last one,
// Enter ends the line and moves the cursor to the next row. Extended keys and other
// control codes are ignored. The cursor is shown while the line is read. The result is
// CP865.
std::string ReadLine(TextScreen& screen, Keyboard& keyboard, std::size_t max_length);

}  // namespace sonoflet
