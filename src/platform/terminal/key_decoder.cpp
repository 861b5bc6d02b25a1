#include "platform/terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/codepage.h"
#include "base/utf8.h"

namespace sonoflet::terminal {
namespace {

using Kind = DecodedKey::Kind;

constexpr char kEsc = '\x1b';
// A sequence that runs this long without its final byte is noise, not a key.
constexpr std::size_t kLongestSequence = 64;
// An APC string (a terminal's reply) longer than this is dropped without its end.
constexpr std::size_t kLongestString = 4096;
constexpr int kDefaultEscapeWaitMs = 100;

using keys::Modifier;
using keys::PcKey;

Modifier Strongest(int bits) {
  return keys::StrongestModifier((bits & kShiftBit) != 0, (bits & kCtrlBit) != 0,
                                 (bits & (kAltBit | kMetaBit)) != 0);
}

// "1;5" style parameters: 2 and up are modifier sets, anything else is none.
int BitsOfParameter(int parameter) {
  return parameter >= 2 ? parameter - 1 : 0;
}

constexpr Key Char(uint8_t code) {
  return Key{false, code};
}

constexpr DecodedKey Found(std::size_t length, Key key) {
  return {Kind::kKey, length, key, std::nullopt, 0, false, {}};
}
constexpr DecodedKey Ignored(std::size_t length) {
  return {Kind::kIgnored, length, {}, std::nullopt, 0, false, {}};
}
constexpr DecodedKey NeedMore() {
  return {Kind::kNeedMore, 0, {}, std::nullopt, 0, false, {}};
}

DecodedKey FoundOrIgnored(std::size_t length, std::optional<Key> key) {
  return key ? Found(length, *key) : Ignored(length);
}

// A PC key with modifiers: its code, and the key and modifiers behind it.
DecodedKey FoundPcKey(std::size_t length, PcKey key, int bits, bool from_sequence) {
  const auto code = CodeWithModifiers(key, bits);
  if (!code) return Ignored(length);
  DecodedKey decoded = Found(length, *code);
  decoded.pc_key = key;
  decoded.modifier_bits = bits;
  decoded.from_sequence = from_sequence;
  return decoded;
}

DecodedKey FoundSequenceKey(std::size_t length, PcKey key, int bits) {
  return FoundPcKey(length, key, bits, true);
}

std::optional<Key> CharOfUnicode(char32_t character) {
  if (const auto code = UnicodeToCp865(character)) return Char(*code);
  return std::nullopt;
}

// NUL is Ctrl+2 (Ctrl+@) whatever else is held; the PC delivers it as extended 3.
DecodedKey NulKey(std::size_t length) {
  return FoundPcKey(length, PcKey::kDigit2, kCtrlBit, false);
}

// The PC key of an ASCII character: the key that types it without Shift (upper-case
// letters: with Shift, `implies_shift`), and Tab, Enter, Escape, Backspace and Space for
// the characters they send. Other characters are text, not keys.
struct KeyOfCharacter {
  PcKey key;
  bool implies_shift = false;
};

std::optional<KeyOfCharacter> PcKeyOfCharacter(char32_t character) {
  if (character >= U'a' && character <= U'z') {
    return KeyOfCharacter{keys::LetterKey(static_cast<char>(character - U'a' + U'A'))};
  }
  if (character >= U'A' && character <= U'Z') {
    return KeyOfCharacter{keys::LetterKey(static_cast<char>(character)), true};
  }
  if (character >= U'0' && character <= U'9') {
    return KeyOfCharacter{keys::DigitKey(static_cast<char>(character))};
  }
  switch (character) {
    case U'\t':
      return KeyOfCharacter{PcKey::kTab};
    case U'\r':
      return KeyOfCharacter{PcKey::kEnter};
    case U'\x1b':
      return KeyOfCharacter{PcKey::kEscape};
    case U'\b':
    case U'\x7f':
      return KeyOfCharacter{PcKey::kBackspace};
    case U' ':
      return KeyOfCharacter{PcKey::kSpace};
    case U'-':
      return KeyOfCharacter{PcKey::kMinus};
    case U'=':
      return KeyOfCharacter{PcKey::kEquals};
    case U'[':
      return KeyOfCharacter{PcKey::kLeftBracket};
    case U']':
      return KeyOfCharacter{PcKey::kRightBracket};
    case U'\\':
      return KeyOfCharacter{PcKey::kBackslash};
    case U';':
      return KeyOfCharacter{PcKey::kSemicolon};
    case U'\'':
      return KeyOfCharacter{PcKey::kApostrophe};
    case U'`':
      return KeyOfCharacter{PcKey::kGrave};
    case U',':
      return KeyOfCharacter{PcKey::kComma};
    case U'.':
      return KeyOfCharacter{PcKey::kPeriod};
    case U'/':
      return KeyOfCharacter{PcKey::kSlash};
    default:
      return std::nullopt;
  }
}

// Ctrl with @, ^ or _: the names terminals give the control characters of Ctrl+2,
// Ctrl+6 and Ctrl+-.
std::optional<PcKey> ControlCharacterKey(char32_t character) {
  switch (character) {
    case U'@':
      return PcKey::kDigit2;
    case U'^':
      return PcKey::kDigit6;
    case U'_':
      return PcKey::kMinus;
    default:
      return std::nullopt;
  }
}

// A key given as its character and a modifier set (modifyOtherKeys, "CSI u").
DecodedKey ModifiedCharacter(std::size_t length, char32_t character, int bits) {
  if (character == U'\0') return NulKey(length);
  if (const auto key = PcKeyOfCharacter(character)) {
    return FoundPcKey(length, key->key, bits | (key->implies_shift ? kShiftBit : 0), false);
  }
  const Modifier modifier = Strongest(bits);
  if (modifier == Modifier::kCtrl) {
    if (const auto key = ControlCharacterKey(character)) {
      return FoundOrIgnored(length, keys::CodeOf(*key, Modifier::kCtrl));
    }
  }
  // Other characters are typed text; Alt gives them no code.
  if (modifier == Modifier::kAlt) return Ignored(length);
  return FoundOrIgnored(length, CharOfUnicode(character));
}

// A character at the start of `bytes` that is not an escape sequence: ASCII, control
// or UTF-8 (bytes that are not UTF-8 are taken as Latin-1).
DecodedKey DecodeCharacter(std::string_view bytes, bool more_may_follow) {
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == 0) return NulKey(1);
  if (first < 0x80) {
    if (const auto key = PcKeyOfCharacter(first)) {
      return FoundPcKey(1, key->key, key->implies_shift ? kShiftBit : 0, false);
    }
    return Found(1, Char(first));
  }
  const Utf8Character utf8 = DecodeUtf8(bytes);
  if (utf8.status == Utf8Character::Status::kIncomplete && more_may_follow) return NeedMore();
  if (utf8.status == Utf8Character::Status::kValid) {
    return FoundOrIgnored(utf8.length, CharOfUnicode(utf8.character));
  }
  return FoundOrIgnored(1, CharOfUnicode(first));
}

// The parameters of a CSI sequence: numbers separated by ';' (anything after a ':' in
// a parameter is left out). Missing numbers are 0.
struct CsiParameters {
  std::array<int, 4> values{};
  int count = 0;
  int Get(int index) const { return index < count ? values[static_cast<std::size_t>(index)] : 0; }
};

CsiParameters ParseParameters(std::string_view text) {
  CsiParameters parameters;
  bool in_sub_parameter = false;
  bool any = false;
  for (char c : text) {
    if (c == ';') {
      if (parameters.count < static_cast<int>(parameters.values.size())) ++parameters.count;
      in_sub_parameter = false;
      any = false;
      continue;
    }
    if (c == ':') {
      in_sub_parameter = true;
      continue;
    }
    if (in_sub_parameter || c < '0' || c > '9') continue;
    if (parameters.count >= static_cast<int>(parameters.values.size())) continue;
    int& value = parameters.values[static_cast<std::size_t>(parameters.count)];
    if (value < 100000000) value = value * 10 + (c - '0');
    any = true;
  }
  if (any || parameters.count > 0) {
    if (parameters.count < static_cast<int>(parameters.values.size())) ++parameters.count;
  }
  return parameters;
}

// A key of a "ESC [ n ~" sequence and the modifiers its number stands for.
struct NumberedKey {
  PcKey key;
  int implied_bits = 0;
};

// VT220 "ESC [ n ~" keys; 25..34 are rxvt's and the Linux console's F13..F20, which
// their keyboards send for Shift+F3..Shift+F10.
std::optional<NumberedKey> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return NumberedKey{PcKey::kHome};
    case 2:
      return NumberedKey{PcKey::kIns};
    case 3:
      return NumberedKey{PcKey::kDel};
    case 4:
    case 8:
      return NumberedKey{PcKey::kEnd};
    case 5:
      return NumberedKey{PcKey::kPgUp};
    case 6:
      return NumberedKey{PcKey::kPgDn};
    case 25:
    case 26:
      return NumberedKey{keys::FunctionKey(number - 22), kShiftBit};
    case 28:
    case 29:
      return NumberedKey{keys::FunctionKey(number - 23), kShiftBit};
    case 31:
    case 32:
    case 33:
    case 34:
      return NumberedKey{keys::FunctionKey(number - 24), kShiftBit};
    default:
      break;
  }
  if (number >= 11 && number <= 15) return NumberedKey{keys::FunctionKey(number - 10)};
  if (number >= 17 && number <= 21) return NumberedKey{keys::FunctionKey(number - 11)};
  if (number == 23 || number == 24) return NumberedKey{keys::FunctionKey(number - 12)};
  return std::nullopt;
}

DecodedKey TildeKeyCode(std::size_t length, int number, int bits) {
  if (const auto key = TildeKey(number)) {
    return FoundPcKey(length, key->key, bits | key->implied_bits, true);
  }
  return Ignored(length);
}

// The cursor keys and the keypad centre by the final byte of their CSI or SS3 sequence.
std::optional<PcKey> CursorKeyOfFinal(char final_byte) {
  switch (final_byte) {
    case 'A':
      return PcKey::kUp;
    case 'B':
      return PcKey::kDown;
    case 'C':
      return PcKey::kRight;
    case 'D':
      return PcKey::kLeft;
    case 'H':
      return PcKey::kHome;
    case 'F':
      return PcKey::kEnd;
    case 'E':
    case 'G':
      return PcKey::kKeypadCentre;
    default:
      return std::nullopt;
  }
}

// rxvt's arrows with a modifier: lower-case finals, "ESC [" with Shift, "ESC O" with Ctrl.
std::optional<PcKey> RxvtArrowOfFinal(char final_byte) {
  if (final_byte < 'a' || final_byte > 'd') return std::nullopt;
  return CursorKeyOfFinal(static_cast<char>(final_byte - 'a' + 'A'));
}

// The keypad's keys in application keypad mode by their SS3 final byte.
DecodedKey KeypadKeyCode(std::size_t length, char final_byte, int bits) {
  // Num Lock is on in that mode: the digits type their digit whatever is held, the
  // point its point unless Ctrl or Alt is held.
  if (final_byte >= 'p' && final_byte <= 'y') {
    return FoundOrIgnored(
        length,
        keys::CodeOf(keys::DigitKey(static_cast<char>('0' + (final_byte - 'p'))), Modifier::kNone));
  }
  if (final_byte == 'n') {
    const Modifier modifier = Strongest(bits);
    if (modifier == Modifier::kCtrl || modifier == Modifier::kAlt) return Ignored(length);
    return FoundOrIgnored(length, keys::CodeOf(PcKey::kPeriod, Modifier::kNone));
  }
  switch (final_byte) {
    case 'j':
      return FoundSequenceKey(length, PcKey::kKeypadStar, bits);
    case 'k':
      return FoundSequenceKey(length, PcKey::kKeypadPlus, bits);
    case 'm':
      return FoundSequenceKey(length, PcKey::kKeypadMinus, bits);
    case 'o':
      return FoundSequenceKey(length, PcKey::kKeypadSlash, bits);
    case 'M':
      return FoundSequenceKey(length, PcKey::kKeypadEnter, bits);
    default:
      return Ignored(length);
  }
}

// The kitty keyboard protocol's keypad keys ("CSI number u", numbers from the Unicode
// private use area): the digits and operators as in application keypad mode, the
// cursor keys of the keypad (sent with Num Lock off) as the cursor keys.
DecodedKey KittyKeypadKey(std::size_t length, int number, int bits) {
  constexpr int kKeypadZero = 57399;
  constexpr std::string_view kDigitsAndOperators = "pqrstuvwxynojmkM";  // KP_0.. KP_ENTER
  constexpr std::array<PcKey, 10> kCursorKeys = {
      PcKey::kLeft, PcKey::kRight, PcKey::kUp,  PcKey::kDown, PcKey::kPgUp,
      PcKey::kPgDn, PcKey::kHome,  PcKey::kEnd, PcKey::kIns,  PcKey::kDel};
  const int index = number - kKeypadZero;
  if (index >= 0 && index < static_cast<int>(kDigitsAndOperators.size())) {
    return KeypadKeyCode(length, kDigitsAndOperators[static_cast<std::size_t>(index)], bits);
  }
  if (number == 57415) return ModifiedCharacter(length, U'=', bits);  // KP_EQUAL
  if (number == 57416) return ModifiedCharacter(length, U',', bits);  // KP_SEPARATOR
  const int cursor = number - 57417;
  if (cursor >= 0 && cursor < static_cast<int>(kCursorKeys.size())) {
    return FoundSequenceKey(length, kCursorKeys[static_cast<std::size_t>(cursor)], bits);
  }
  if (number == 57427) return FoundSequenceKey(length, PcKey::kKeypadCentre, bits);  // KP_BEGIN
  return Ignored(length);
}

// The SGR mouse report's button number: low two bits the button, 64 the wheel, 32 a
// move with the button held; 4, 8 and 16 are modifiers, left out here.
MouseReport MouseOfButton(int button_number, bool pressed, int column, int row) {
  MouseReport report;
  report.pressed = pressed;
  report.motion = (button_number & 32) != 0;
  report.column = column - 1;
  report.row = row - 1;
  const int low = button_number & 3;
  using Button = MouseReport::Button;
  if ((button_number & 64) != 0) {
    report.button = low == 0 ? Button::kWheelUp : low == 1 ? Button::kWheelDown : Button::kOther;
  } else {
    report.button = low == 0   ? Button::kLeft
                    : low == 1 ? Button::kMiddle
                    : low == 2 ? Button::kRight
                               : Button::kOther;
  }
  return report;
}

DecodedKey FoundMouse(std::size_t length, MouseReport report) {
  DecodedKey decoded = Ignored(length);
  decoded.kind = Kind::kMouse;
  decoded.mouse = report;
  return decoded;
}

// `bytes` starts with the '[' of a CSI sequence; `extra_bits` are modifiers that an
// earlier ESC added. Lengths count from the '['.
DecodedKey DecodeCsi(std::string_view bytes, int extra_bits) {
  if (bytes.size() < 2) return NeedMore();
  if (bytes[1] == '[') {  // the Linux console's F1..F5
    if (bytes.size() < 3) return NeedMore();
    if (bytes[2] >= 'A' && bytes[2] <= 'E') {
      return FoundPcKey(3, keys::FunctionKey(bytes[2] - 'A' + 1), extra_bits, true);
    }
    return Ignored(3);
  }
  if (bytes[1] == 'M') {  // a mouse report in the old form: three bytes of 32 + value
    if (bytes.size() < 5) return NeedMore();
    const int button_number = static_cast<uint8_t>(bytes[2]) - 32;
    const int column = static_cast<uint8_t>(bytes[3]) - 32;
    const int row = static_cast<uint8_t>(bytes[4]) - 32;
    if (button_number < 0 || column < 1 || row < 1) return Ignored(5);
    const bool release = (button_number & 3) == 3 && (button_number & 64) == 0;
    return FoundMouse(5, MouseOfButton(button_number, !release, column, row));
  }
  std::size_t end = 1;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
  const std::size_t parameters_end = end;
  const std::string_view parameter_text = bytes.substr(1, parameters_end - 1);
  // rxvt's Shift final '$' comes right after the key's number, which no other sequence
  // a terminal sends does ('$' is otherwise an intermediate byte).
  const bool number_only = !parameter_text.empty() &&
                           parameter_text.find_first_not_of("0123456789") == std::string_view::npos;
  if (number_only && end < bytes.size() && bytes[end] == '$') {
    return TildeKeyCode(end + 1, ParseParameters(parameter_text).Get(0), extra_bits | kShiftBit);
  }
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end >= bytes.size()) return end >= kLongestSequence ? Ignored(end) : NeedMore();
  const char final_byte = bytes[end];
  const std::size_t length = end + 1;
  if (final_byte < 0x40 || final_byte > 0x7E) return Ignored(end);  // broken off
  if (parameters_end != end) return Ignored(length);                // intermediates: not a key
  if (!parameter_text.empty() && parameter_text[0] == '<' &&
      (final_byte == 'M' || final_byte == 'm')) {
    const CsiParameters mouse = ParseParameters(parameter_text.substr(1));
    if (mouse.count != 3 || mouse.Get(1) < 1 || mouse.Get(2) < 1) return Ignored(length);
    return FoundMouse(length,
                      MouseOfButton(mouse.Get(0), final_byte == 'M', mouse.Get(1), mouse.Get(2)));
  }
  if (!parameter_text.empty() && parameter_text[0] >= '<') return Ignored(length);  // private
  const CsiParameters parameters = ParseParameters(parameter_text);
  const int bits = BitsOfParameter(parameters.Get(1)) | extra_bits;

  if (const auto cursor = CursorKeyOfFinal(final_byte)) {
    return FoundPcKey(length, *cursor, bits, true);
  }
  if (const auto arrow = RxvtArrowOfFinal(final_byte)) {
    return FoundPcKey(length, *arrow, bits | kShiftBit, true);
  }
  switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FoundPcKey(length, keys::FunctionKey(final_byte - 'P' + 1), bits, true);
    case 'Z':  // Shift+Tab, whatever else the parameters say
      return FoundOrIgnored(length, keys::CodeOf(PcKey::kTab, Modifier::kShift));
    case '~':
      if (parameters.Get(0) == 27 && parameters.count == 3) {  // modifyOtherKeys: 27;m;c
        return ModifiedCharacter(length, static_cast<char32_t>(parameters.Get(2)), bits);
      }
      if (parameters.Get(0) == 57427) return KittyKeypadKey(length, parameters.Get(0), bits);
      return TildeKeyCode(length, parameters.Get(0), bits);
    case '^':  // rxvt: Ctrl
      return TildeKeyCode(length, parameters.Get(0), bits | kCtrlBit);
    case '@':  // rxvt: Ctrl+Shift
      return TildeKeyCode(length, parameters.Get(0), bits | kCtrlBit | kShiftBit);
    case 'u':
      if (parameters.Get(0) >= 57344) return KittyKeypadKey(length, parameters.Get(0), bits);
      return ModifiedCharacter(length, static_cast<char32_t>(parameters.Get(0)), bits);
    default:
      return Ignored(length);
  }
}

// `bytes` starts with the 'O' of an SS3 sequence; an optional modifier digit may come
// before the final byte ("ESC O 5 P"). Lengths count from the 'O'.
DecodedKey DecodeSs3(std::string_view bytes, int extra_bits) {
  std::size_t end = 1;
  int bits = extra_bits;
  while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
    bits |= BitsOfParameter(bytes[end] - '0');
    ++end;
  }
  if (end >= bytes.size()) return NeedMore();
  const char final_byte = bytes[end];
  const std::size_t length = end + 1;
  if (final_byte < 0x40 || final_byte > 0x7E) return Ignored(end);
  if (final_byte >= 'P' && final_byte <= 'S') {
    return FoundPcKey(length, keys::FunctionKey(final_byte - 'P' + 1), bits, true);
  }
  if (final_byte == 'u') return FoundPcKey(length, PcKey::kKeypadCentre, bits, true);
  if (const auto cursor = CursorKeyOfFinal(final_byte)) {
    return FoundPcKey(length, *cursor, bits, true);
  }
  if (const auto arrow = RxvtArrowOfFinal(final_byte)) {
    return FoundPcKey(length, *arrow, bits | kCtrlBit, true);
  }
  return KeypadKeyCode(length, final_byte, bits);
}

// A sequence after ESC ('[' or 'O' at the start of `bytes`).
DecodedKey DecodeSequence(std::string_view bytes, int extra_bits) {
  return bytes[0] == '[' ? DecodeCsi(bytes, extra_bits) : DecodeSs3(bytes, extra_bits);
}

DecodedKey AfterPrefix(DecodedKey decoded, std::size_t prefix_length) {
  if (decoded.kind != Kind::kNeedMore) decoded.length += prefix_length;
  return decoded;
}

// ESC followed by something that is not a sequence: Alt with that key, where the PC has
// a code for it (Alt+Space has none). NUL stays Ctrl+2.
DecodedKey DecodeAltKey(std::string_view bytes, bool more_may_follow) {
  const std::string_view rest = bytes.substr(1);
  const auto first = static_cast<uint8_t>(rest[0]);
  if (first == 0) return NulKey(2);
  if (first < 0x80) {
    // Here Alt without a code of its own gives nothing, not the plain key: ESC and a
    // blank are no key at all.
    const auto key = PcKeyOfCharacter(first);
    if (!key || !keys::CodeOf(key->key, Modifier::kAlt)) return Ignored(2);
    return FoundPcKey(2, key->key, kAltBit, false);
  }
  // Alt with a character beyond ASCII has no PC code: take its bytes and drop them.
  const Utf8Character utf8 = DecodeUtf8(rest);
  if (utf8.status == Utf8Character::Status::kIncomplete && more_may_follow) return NeedMore();
  return Ignored(1 + (utf8.status == Utf8Character::Status::kValid ? utf8.length : 1));
}

// An APC string, "ESC _ ... ESC \" (or ended by BEL): a terminal's reply, never a key.
DecodedKey DecodeApc(std::string_view bytes, bool more_may_follow) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') return Ignored(i + 1);
    if (bytes[i] == kEsc && i + 1 < bytes.size() && bytes[i + 1] == '\\') return Ignored(i + 2);
  }
  if (more_may_follow && bytes.size() < kLongestString) return NeedMore();
  return Ignored(bytes.size());
}

DecodedKey EscapeKey() {
  return FoundPcKey(1, PcKey::kEscape, 0, false);
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) return more_may_follow ? NeedMore() : EscapeKey();
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(1), 0), 1);
    if (decoded.kind != Kind::kNeedMore || more_may_follow) return decoded;
    // Cut short: ESC and the next character were Alt with that character.
    return DecodeAltKey(bytes, false);
  }
  if (second == '_') return DecodeApc(bytes, more_may_follow);
  if (second == kEsc) {
    // ESC ESC [ ... is Alt with a sequence key; otherwise the first ESC is Escape.
    if (bytes.size() == 2) return more_may_follow ? NeedMore() : EscapeKey();
    if (bytes[2] == '[' || bytes[2] == 'O') {
      const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(2), kAltBit), 2);
      if (decoded.kind == Kind::kKey) return decoded;
      if (decoded.kind == Kind::kNeedMore && more_may_follow) return decoded;
    }
    return EscapeKey();
  }
  return DecodeAltKey(bytes, more_may_follow);
}

}  // namespace

std::optional<Key> CodeWithModifiers(keys::PcKey key, int bits) {
  if (const auto code = keys::CodeOf(key, Strongest(bits))) return code;
  return keys::CodeOf(key, Modifier::kNone);
}

DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return NeedMore();
  if (bytes[0] == kEsc) return DecodeEscape(bytes, more_may_follow);
  return DecodeCharacter(bytes, more_may_follow);
}

DecodedKey WithConsoleModifiers(const DecodedKey& decoded, uint8_t console_shift_state) {
  if (decoded.kind != Kind::kKey || !decoded.from_sequence || !decoded.pc_key) return decoded;
  int held = 0;
  if ((console_shift_state & 1) != 0) held |= kShiftBit;
  if ((console_shift_state & 4) != 0) held |= kCtrlBit;
  if ((console_shift_state & 8) != 0) held |= kAltBit;
  PcKey key = *decoded.pc_key;
  if ((held & kShiftBit) != 0 && (decoded.modifier_bits & kShiftBit) == 0) {
    if (key == PcKey::kF11) key = PcKey::kF1;
    if (key == PcKey::kF12) key = PcKey::kF2;
  }
  const DecodedKey merged =
      FoundPcKey(decoded.length, key, decoded.modifier_bits | held, decoded.from_sequence);
  return merged.kind == Kind::kKey ? merged : decoded;
}

std::optional<Key> ThroughTabPrefix(TabPrefix& prefix, const DecodedKey& decoded) {
  constexpr std::array<int, 4> kPrefixBits = {0, kShiftBit, kCtrlBit, kAltBit};
  const bool plain_tab = decoded.pc_key == PcKey::kTab && decoded.modifier_bits == 0 &&
                         !decoded.key.extended && decoded.key.code == '\t';
  if (plain_tab) {
    prefix.tabs = (prefix.tabs + 1) % 4;
    if (prefix.tabs != 0) return std::nullopt;
    return decoded.key;
  }
  const int tabs = prefix.tabs;
  prefix.tabs = 0;
  if (tabs == 0 || !decoded.pc_key) return decoded.key;
  const int bits = decoded.modifier_bits | kPrefixBits[static_cast<std::size_t>(tabs)];
  if (const auto code = CodeWithModifiers(*decoded.pc_key, bits)) return code;
  return decoded.key;
}

int EscapeWaitMs(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscapeWaitMs;
  char* end = nullptr;
  const long value = std::strtol(escdelay, &end, 10);
  if (*end != '\0' || value < 0 || value > 60000) return kDefaultEscapeWaitMs;
  return static_cast<int>(value);
}

}  // namespace sonoflet::terminal
