#include "platform/window/sdl_keys.h"

#include <array>

#include "base/utf8.h"
#include "platform/key_table.h"

namespace sonoflet {
namespace {

using keys::Modifier;
using keys::PcKey;

enum class KeyKind {
  kNone,       // modifiers, locks and keys the program has no code for
  kCommand,    // always delivers a code: F keys, cursor block, Enter, Esc, Tab, Bksp
  kCharacter,  // types text; a code only with Ctrl or Alt
  kKeypad,     // a digit or a cursor key, by Num Lock
};

struct ScancodeKey {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  KeyKind kind = KeyKind::kNone;
  PcKey key = PcKey::kKey102;
  char typed = 0;  // keypad keys: the character they type on their own
};

// The keys by their position on the keyboard, other than the letters and F1..F12.
constexpr std::array<ScancodeKey, 55> kScancodeKeys = {{
    {SDL_SCANCODE_ESCAPE, KeyKind::kCommand, PcKey::kEscape},
    {SDL_SCANCODE_BACKSPACE, KeyKind::kCommand, PcKey::kBackspace},
    {SDL_SCANCODE_TAB, KeyKind::kCommand, PcKey::kTab},
    {SDL_SCANCODE_RETURN, KeyKind::kCommand, PcKey::kEnter},
    {SDL_SCANCODE_RETURN2, KeyKind::kCommand, PcKey::kEnter},
    {SDL_SCANCODE_KP_ENTER, KeyKind::kCommand, PcKey::kEnter},
    {SDL_SCANCODE_HOME, KeyKind::kCommand, PcKey::kHome},
    {SDL_SCANCODE_UP, KeyKind::kCommand, PcKey::kUp},
    {SDL_SCANCODE_PAGEUP, KeyKind::kCommand, PcKey::kPgUp},
    {SDL_SCANCODE_LEFT, KeyKind::kCommand, PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, KeyKind::kCommand, PcKey::kRight},
    {SDL_SCANCODE_END, KeyKind::kCommand, PcKey::kEnd},
    {SDL_SCANCODE_DOWN, KeyKind::kCommand, PcKey::kDown},
    {SDL_SCANCODE_PAGEDOWN, KeyKind::kCommand, PcKey::kPgDn},
    {SDL_SCANCODE_INSERT, KeyKind::kCommand, PcKey::kIns},
    {SDL_SCANCODE_DELETE, KeyKind::kCommand, PcKey::kDel},
    {SDL_SCANCODE_KP_7, KeyKind::kKeypad, PcKey::kHome, '7'},
    {SDL_SCANCODE_KP_8, KeyKind::kKeypad, PcKey::kUp, '8'},
    {SDL_SCANCODE_KP_9, KeyKind::kKeypad, PcKey::kPgUp, '9'},
    {SDL_SCANCODE_KP_4, KeyKind::kKeypad, PcKey::kLeft, '4'},
    {SDL_SCANCODE_KP_5, KeyKind::kKeypad, PcKey::kKeypadCentre, '5'},
    {SDL_SCANCODE_KP_6, KeyKind::kKeypad, PcKey::kRight, '6'},
    {SDL_SCANCODE_KP_1, KeyKind::kKeypad, PcKey::kEnd, '1'},
    {SDL_SCANCODE_KP_2, KeyKind::kKeypad, PcKey::kDown, '2'},
    {SDL_SCANCODE_KP_3, KeyKind::kKeypad, PcKey::kPgDn, '3'},
    {SDL_SCANCODE_KP_0, KeyKind::kKeypad, PcKey::kIns, '0'},
    {SDL_SCANCODE_KP_PERIOD, KeyKind::kKeypad, PcKey::kDel, '.'},
    {SDL_SCANCODE_KP_MINUS, KeyKind::kCharacter, PcKey::kKeypadMinus, '-'},
    {SDL_SCANCODE_KP_PLUS, KeyKind::kCharacter, PcKey::kKeypadPlus, '+'},
    {SDL_SCANCODE_KP_MULTIPLY, KeyKind::kCharacter, PcKey::kKeypadStar, '*'},
    {SDL_SCANCODE_KP_DIVIDE, KeyKind::kCharacter, PcKey::kSlash, '/'},  // the PC sees the / key
    {SDL_SCANCODE_SPACE, KeyKind::kCharacter, PcKey::kSpace},
    {SDL_SCANCODE_1, KeyKind::kCharacter, PcKey::kDigit1},
    {SDL_SCANCODE_2, KeyKind::kCharacter, PcKey::kDigit2},
    {SDL_SCANCODE_3, KeyKind::kCharacter, PcKey::kDigit3},
    {SDL_SCANCODE_4, KeyKind::kCharacter, PcKey::kDigit4},
    {SDL_SCANCODE_5, KeyKind::kCharacter, PcKey::kDigit5},
    {SDL_SCANCODE_6, KeyKind::kCharacter, PcKey::kDigit6},
    {SDL_SCANCODE_7, KeyKind::kCharacter, PcKey::kDigit7},
    {SDL_SCANCODE_8, KeyKind::kCharacter, PcKey::kDigit8},
    {SDL_SCANCODE_9, KeyKind::kCharacter, PcKey::kDigit9},
    {SDL_SCANCODE_0, KeyKind::kCharacter, PcKey::kDigit0},
    {SDL_SCANCODE_MINUS, KeyKind::kCharacter, PcKey::kMinus},
    {SDL_SCANCODE_EQUALS, KeyKind::kCharacter, PcKey::kEquals},
    {SDL_SCANCODE_LEFTBRACKET, KeyKind::kCharacter, PcKey::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, KeyKind::kCharacter, PcKey::kRightBracket},
    {SDL_SCANCODE_BACKSLASH, KeyKind::kCharacter, PcKey::kBackslash},
    {SDL_SCANCODE_NONUSHASH, KeyKind::kCharacter, PcKey::kBackslash},
    {SDL_SCANCODE_SEMICOLON, KeyKind::kCharacter, PcKey::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, KeyKind::kCharacter, PcKey::kApostrophe},
    {SDL_SCANCODE_GRAVE, KeyKind::kCharacter, PcKey::kGrave},
    {SDL_SCANCODE_COMMA, KeyKind::kCharacter, PcKey::kComma},
    {SDL_SCANCODE_PERIOD, KeyKind::kCharacter, PcKey::kPeriod},
    {SDL_SCANCODE_SLASH, KeyKind::kCharacter, PcKey::kSlash},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyKind::kCharacter, PcKey::kKey102},
}};

// The key at `scancode`; letters go by the layout (`sym`), so that Ctrl+Z and Alt+Z are
// where the Z is printed.
ScancodeKey KeyOf(SDL_Scancode scancode, SDL_Keycode sym) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return {scancode, KeyKind::kCommand, keys::FunctionKey(scancode - SDL_SCANCODE_F1 + 1)};
  }
  ScancodeKey found;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    found = {scancode, KeyKind::kCharacter,
             keys::LetterKey(static_cast<char>('A' + (scancode - SDL_SCANCODE_A)))};
  }
  for (const ScancodeKey& key : kScancodeKeys) {
    if (key.scancode == scancode) found = key;
  }
  if (found.kind == KeyKind::kCharacter && sym >= SDLK_a && sym <= SDLK_z) {
    found.key = keys::LetterKey(static_cast<char>(sym - SDLK_a + 'A'));
  }
  return found;
}

// Letters, and the Danish letters of a Latin-1 layout, compared without case.
char32_t Folded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

}  // namespace

KeyPressResult TranslateKeyPress(const SdlKeyPress& press) {
  const ScancodeKey key = KeyOf(press.scancode, press.sym);
  if (key.kind == KeyKind::kNone) return {};
  const bool shift = (press.modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (press.modifiers & KMOD_CTRL) != 0;
  const bool left_alt = (press.modifiers & KMOD_LALT) != 0;
  const bool right_alt = (press.modifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  const bool alt = left_alt || right_alt;
  const bool num_lock = (press.modifiers & KMOD_NUM) != 0;

  if (key.kind == KeyKind::kCharacter || key.kind == KeyKind::kKeypad) {
    const bool may_be_alt_gr = (right_alt && !left_alt) || (ctrl && alt);
    if (may_be_alt_gr && press.typed && *press.typed >= U' ') {
      // The key's own character: the keypad's, else the layout's for the key.
      std::optional<char32_t> own;
      if (key.typed != 0) {
        own = static_cast<char32_t>(key.typed);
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
      if (*press.typed == static_cast<char32_t>(key.typed) ||
          (key.typed == '.' && *press.typed == U',')) {
        return {};  // the digit comes as text
      }
      return {keys::NamedCodeOf(key.key, Modifier::kNone), true};
    }
    // No text came: Num Lock, which Shift reverses, decides.
    if (num_lock != shift) return {Key{false, static_cast<uint8_t>(key.typed)}, true};
    return {keys::NamedCodeOf(key.key, Modifier::kNone), true};
  }

  if (key.kind == KeyKind::kCharacter && !ctrl && !alt) return {};
  return {keys::NamedCodeOf(key.key, keys::StrongestModifier(shift, ctrl, alt)), true};
}

std::optional<char32_t> FirstCharacter(const char* utf8) {
  const Utf8Character decoded = DecodeUtf8(utf8);
  if (decoded.status != Utf8Character::Status::kValid) return std::nullopt;
  return decoded.character;
}

}  // namespace sonoflet
