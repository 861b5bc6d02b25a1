#pragma once
// What the rest of the program calls to reach the outside: the two screen models, the
// keyboard, the clock and the sound output. A front end owns them and presents the
// screens.

#include "platform/clock.h"
#include "platform/graphics_screen.h"
#include "platform/keyboard.h"
#include "platform/sound_output.h"
#include "platform/text_screen.h"

namespace sonoflet {

struct Platform {
  TextScreen& text;
  GraphicsScreen& graphics;
  Keyboard& keyboard;
  Clock& clock;
  SoundOutput& sound;
};

}  // namespace sonoflet
