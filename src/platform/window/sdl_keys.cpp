#include "platform/window/sdl_keys.h"

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "platform/key_codes.h"

namespace sonoflet {
namespace {

enum class KeyKind {
  kNone,       // modifiers, locks and keys the program has no code for
  kCommand,    // always delivers a code: F keys, cursor block, Enter, Esc, Tab, Bksp
  kCharacter,  // types text; a code only with Ctrl or Alt
  kKeypad,     // a digit or a cursor key, by Num Lock
};

struct KeyName {
  KeyKind kind = KeyKind::kNone;
  std::string_view name;  // as in key scripts, without the modifier prefix
  char digit = 0;         // keypad keys: the character they type
};

// The key's name by its position on the keyboard; letters go by the layout (`sym`).
KeyName NameOf(SDL_Scancode scancode) {
  using K = KeyKind;
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return {K::kCommand, "Esc"};
    case SDL_SCANCODE_BACKSPACE:
      return {K::kCommand, "Bksp"};
    case SDL_SCANCODE_TAB:
      return {K::kCommand, "Tab"};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return {K::kCommand, "Enter"};
    case SDL_SCANCODE_HOME:
      return {K::kCommand, "Home"};
    case SDL_SCANCODE_UP:
      return {K::kCommand, "Up"};
    case SDL_SCANCODE_PAGEUP:
      return {K::kCommand, "PgUp"};
    case SDL_SCANCODE_LEFT:
      return {K::kCommand, "Left"};
    case SDL_SCANCODE_RIGHT:
      return {K::kCommand, "Right"};
    case SDL_SCANCODE_END:
      return {K::kCommand, "End"};
    case SDL_SCANCODE_DOWN:
      return {K::kCommand, "Down"};
    case SDL_SCANCODE_PAGEDOWN:
      return {K::kCommand, "PgDn"};
    case SDL_SCANCODE_INSERT:
      return {K::kCommand, "Ins"};
    case SDL_SCANCODE_DELETE:
      return {K::kCommand, "Del"};
    case SDL_SCANCODE_KP_7:
      return {K::kKeypad, "Home", '7'};
    case SDL_SCANCODE_KP_8:
      return {K::kKeypad, "Up", '8'};
    case SDL_SCANCODE_KP_9:
      return {K::kKeypad, "PgUp", '9'};
    case SDL_SCANCODE_KP_4:
      return {K::kKeypad, "Left", '4'};
    case SDL_SCANCODE_KP_5:
      return {K::kKeypad, "KP5", '5'};
    case SDL_SCANCODE_KP_6:
      return {K::kKeypad, "Right", '6'};
    case SDL_SCANCODE_KP_1:
      return {K::kKeypad, "End", '1'};
    case SDL_SCANCODE_KP_2:
      return {K::kKeypad, "Down", '2'};
    case SDL_SCANCODE_KP_3:
      return {K::kKeypad, "PgDn", '3'};
    case SDL_SCANCODE_KP_0:
      return {K::kKeypad, "Ins", '0'};
    case SDL_SCANCODE_KP_PERIOD:
      return {K::kKeypad, "Del", '.'};
    case SDL_SCANCODE_KP_MINUS:
      return {K::kCharacter, "KP-", '-'};
    case SDL_SCANCODE_KP_PLUS:
      return {K::kCharacter, "KP+", '+'};
    case SDL_SCANCODE_KP_MULTIPLY:
      return {K::kCharacter, "KP*", '*'};
    case SDL_SCANCODE_KP_DIVIDE:
      return {K::kCharacter, "/", '/'};  // the PC sees the / key
    case SDL_SCANCODE_SPACE:
      return {K::kCharacter, "Space"};
    case SDL_SCANCODE_1:
      return {K::kCharacter, "1"};
    case SDL_SCANCODE_2:
      return {K::kCharacter, "2"};
    case SDL_SCANCODE_3:
      return {K::kCharacter, "3"};
    case SDL_SCANCODE_4:
      return {K::kCharacter, "4"};
    case SDL_SCANCODE_5:
      return {K::kCharacter, "5"};
    case SDL_SCANCODE_6:
      return {K::kCharacter, "6"};
    case SDL_SCANCODE_7:
      return {K::kCharacter, "7"};
    case SDL_SCANCODE_8:
      return {K::kCharacter, "8"};
    case SDL_SCANCODE_9:
      return {K::kCharacter, "9"};
    case SDL_SCANCODE_0:
      return {K::kCharacter, "0"};
    case SDL_SCANCODE_MINUS:
      return {K::kCharacter, "-"};
    case SDL_SCANCODE_EQUALS:
      return {K::kCharacter, "="};
    case SDL_SCANCODE_LEFTBRACKET:
      return {K::kCharacter, "["};
    case SDL_SCANCODE_RIGHTBRACKET:
      return {K::kCharacter, "]"};
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return {K::kCharacter, "\\"};
    case SDL_SCANCODE_SEMICOLON:
      return {K::kCharacter, ";"};
    case SDL_SCANCODE_APOSTROPHE:
      return {K::kCharacter, "'"};
    case SDL_SCANCODE_GRAVE:
      return {K::kCharacter, "`"};
    case SDL_SCANCODE_COMMA:
      return {K::kCharacter, ","};
    case SDL_SCANCODE_PERIOD:
      return {K::kCharacter, "."};
    case SDL_SCANCODE_SLASH:
      return {K::kCharacter, "/"};
    case SDL_SCANCODE_NONUSBACKSLASH:
      return {K::kCharacter, "<>"};  // no PC code
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
    return {K::kCharacter, kLetters.substr(static_cast<std::size_t>(scancode - SDL_SCANCODE_A), 1)};
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    static constexpr std::string_view kFunctionKeys = "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10F11F12";
    std::string_view name =
        kFunctionKeys.substr(static_cast<std::size_t>(scancode - SDL_SCANCODE_F1) * 3, 3);
    if (name.back() == ' ') name.remove_suffix(1);
    return {K::kCommand, name};
  }
  return {};
}

// Letters, and the Danish letters of a Latin-1 layout, compared without case.
char32_t Folded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

std::optional<Key> Lookup(char prefix, std::string_view name) {
  std::string full;
  if (prefix != 0) {
    full += prefix;
    full += '-';
  }
  full += name;
  return keys::KeyFromName(full);
}

}  // namespace

KeyPressResult TranslateKeyPress(const SdlKeyPress& press) {
  KeyName key = NameOf(press.scancode);
  if (key.kind == KeyKind::kNone) return {};
  const bool shift = (press.modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (press.modifiers & KMOD_CTRL) != 0;
  const bool left_alt = (press.modifiers & KMOD_LALT) != 0;
  const bool right_alt = (press.modifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  const bool alt = left_alt || right_alt;
  const bool num_lock = (press.modifiers & KMOD_NUM) != 0;

  // Letters follow the layout, so that Ctrl+Z and Alt+Z are where the Z is printed.
  std::string letter;
  if (key.kind == KeyKind::kCharacter && press.sym >= SDLK_a && press.sym <= SDLK_z) {
    letter = static_cast<char>(press.sym);
    key.name = letter;
  }

  if (key.kind == KeyKind::kCharacter || key.kind == KeyKind::kKeypad) {
    const bool may_be_alt_gr = (right_alt && !left_alt) || (ctrl && alt);
    if (may_be_alt_gr && press.typed && *press.typed >= U' ') {
      // The key's own character: the keypad's, else the layout's for the key.
      std::optional<char32_t> own;
      if (key.digit != 0) {
        own = static_cast<char32_t>(key.digit);
      } else if ((press.sym & SDLK_SCANCODE_MASK) == 0) {
        own = static_cast<char32_t>(press.sym);
      }
      if (!own || Folded(*press.typed) != Folded(*own)) {
        return {};  // the layout's AltGr typed a character of its own
      }
    }
  }

  if (key.kind == KeyKind::kKeypad && !ctrl && !alt) {
    if (press.typed) {
      if (*press.typed == static_cast<char32_t>(key.digit) ||
          (key.digit == '.' && *press.typed == U',')) {
        return {};  // the digit comes as text
      }
      return {Lookup(0, key.name), true};
    }
    if (num_lock != shift) return {Key{false, static_cast<uint8_t>(key.digit)}, true};
    return {Lookup(0, key.name), true};
  }

  if (key.kind == KeyKind::kCharacter && !ctrl && !alt) return {};

  std::optional<Key> code;
  if (alt) {
    code = Lookup('A', key.name);
  } else if (ctrl) {
    code = Lookup('C', key.name);
  } else {
    if (shift) code = Lookup('S', key.name);
    if (!code) code = Lookup(0, key.name);
  }
  return {code, true};
}

}  // namespace sonoflet

namespace sonoflet {

std::optional<char32_t> FirstCharacter(const char* utf8) {
  const Utf8Character decoded = DecodeUtf8(utf8);
  if (decoded.status != Utf8Character::Status::kValid) return std::nullopt;
  return decoded.character;
}

}  // namespace sonoflet
