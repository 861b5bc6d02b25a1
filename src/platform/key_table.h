#pragma once
// The one table of the PC keyboard: a key of the PC keyboard with one modifier gives the
// character code or extended code the program reads (see platform/keyboard.h), or none
// where the PC keyboard gives none. Every front end makes its keys through it: the
// terminal decoder turns byte sequences, and the window turns SDL's scancodes, into a
// PC key and a modifier and asks here. Key scripts name the same codes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace sonoflet::keys {

// The keys by what they are on the PC, not by what a layout prints on them. The keypad's
// cursor keys are the cursor keys (the PC gives both the same codes); its digits, with
// Num Lock, are the digit keys.
// clang-format off
enum class PcKey : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kKeypadCentre, kRight, kEnd, kDown, kPgDn, kIns, kDel,
  kEscape, kBackspace, kTab, kEnter, kSpace,
  kKeypadStar, kKeypadMinus, kKeypadPlus, kKeypadSlash, kKeypadEnter,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  kDigit0, kDigit1, kDigit2, kDigit3, kDigit4, kDigit5, kDigit6, kDigit7, kDigit8, kDigit9,
  kMinus, kEquals, kLeftBracket, kRightBracket, kBackslash, kSemicolon, kApostrophe, kGrave,
  kComma, kPeriod, kSlash,
  kKey102,  // the extra key of the 102-key keyboard, beside the left Shift
};
// clang-format on

inline constexpr int kPcKeyCount = static_cast<int>(PcKey::kKey102) + 1;

// The one modifier a PC code carries.
enum class Modifier : uint8_t { kNone, kShift, kCtrl, kAlt };

// Alt wins over Ctrl, Ctrl over Shift, as on the PC.
constexpr Modifier StrongestModifier(bool shift, bool ctrl, bool alt) {
  if (alt) return Modifier::kAlt;
  if (ctrl) return Modifier::kCtrl;
  if (shift) return Modifier::kShift;
  return Modifier::kNone;
}

// F1..F12 by number `n` 1..12.
constexpr PcKey FunctionKey(int n) {
  return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1);
}
// A..Z by upper-case `letter`.
constexpr PcKey LetterKey(char letter) {
  return static_cast<PcKey>(static_cast<int>(PcKey::kA) + (letter - 'A'));
}
// 0..9 by `digit` '0'..'9'.
constexpr PcKey DigitKey(char digit) {
  return static_cast<PcKey>(static_cast<int>(PcKey::kDigit0) + (digit - '0'));
}

// The code of `key` with `modifier`. Shift on a key without a Shift code of its own
// gives the key's plain code, as on the PC (Shift+Enter is Enter, Shift+Home is Home).
std::optional<Key> CodeOf(PcKey key, Modifier modifier);

// The same, restricted to the codes that key scripts can name. The window delivers
// these, so that whatever is typed into a window can be written down as a key script;
// the terminal delivers every code of the table.
std::optional<Key> NamedCodeOf(PcKey key, Modifier modifier);

// The key of a key script name (`F1`, `S-F11`, `C-Left`, `A-]`, `KP5`, `Enter`, ...): a
// key's name, with `S-`, `C-` or `A-` in front for a modifier, wherever the table names
// that code. Letters are named in either case.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace sonoflet::keys
