#pragma once
// Turns an SDL key press into the PC key code the program reads. Typed characters come
// through SDL's text input, so that keyboard layouts work; a key press gives a code of
// its own only where the PC keyboard gives a command code (function keys, cursor
// keys, Enter, Escape, Ctrl and Alt combinations). The scancode gives the PC key, the
// modifiers its one modifier, and the key table (platform/key_table.h) the code, among
// the codes that key scripts name, so that a window and a headless key script agree.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace sonoflet {

struct SdlKeyPress {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode sym = SDLK_UNKNOWN;  // the layout's key, for letters
  uint16_t modifiers = KMOD_NONE;  // SDL_Keymod bits, Num Lock included
  // The first character of the text this key press typed (the text event that SDL
  // queues right behind the key event), if any.
  std::optional<char32_t> typed;
};

struct KeyPressResult {
  std::optional<Key> key;   // the code the key press delivers
  bool takes_text = false;  // the typed text belongs to the command: it is not typed too
};

// Rules, with Alt before Ctrl before Shift as on the PC:
// - F1..F12, the cursor block, Enter, Escape, Tab and Backspace deliver their codes;
//   Shift counts only where the key table has a Shift code (F keys, Tab).
// - Letters, digits and punctuation without Ctrl or Alt are typed as text. With Ctrl or
//   Alt they deliver the table's code (or nothing) and never type.
// - Right Alt or Ctrl+Alt with a character that the key does not type on its own is
//   AltGr on that layout: the character is typed.
// - The keypad types its digits when the text says so (Num Lock on, or Shift with Num
//   Lock off); otherwise it acts as the cursor keys, the centre key as extended 76.
KeyPressResult TranslateKeyPress(const SdlKeyPress& press);

// The first character of SDL's UTF-8 text, if the text begins with a valid one.
std::optional<char32_t> FirstCharacter(const char* utf8);

}  // namespace sonoflet
