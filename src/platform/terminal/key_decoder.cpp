#include "platform/terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>

#include "base/codepage.h"
#include "base/utf8.h"
#include "platform/key_table.h"

namespace sonoflet::terminal {
namespace {

using Kind = DecodedKey::Kind;

constexpr char kEsc = '\x1b';
// A sequence that runs this long without its final byte is noise, not a key.
constexpr std::size_t kLongestSequence = 64;

// xterm modifier bits (the parameter minus 1). Meta counts as Alt.
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kMetaBit = 8;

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
  return {Kind::kKey, length, key};
}
constexpr DecodedKey Ignored(std::size_t length) {
  return {Kind::kIgnored, length, {}};
}
constexpr DecodedKey NeedMore() {
  return {Kind::kNeedMore, 0, {}};
}

DecodedKey FoundOrIgnored(std::size_t length, std::optional<Key> key) {
  return key ? Found(length, *key) : Ignored(length);
}

std::optional<Key> CharOfUnicode(char32_t character) {
  if (const auto code = UnicodeToCp865(character)) return Char(*code);
  return std::nullopt;
}

// A key that the terminal reports with its modifiers. A modifier that the PC gives no
// code for leaves the key as it is, as a terminal that reports no modifiers sends it.
std::optional<Key> CodeOrPlain(PcKey key, int bits) {
  if (const auto code = keys::CodeOf(key, Strongest(bits))) return code;
  return keys::CodeOf(key, Modifier::kNone);
}

// NUL is Ctrl+2 (Ctrl+@) whatever else is held; the PC delivers it as extended 3.
Key NulKey() {
  return *keys::CodeOf(PcKey::kDigit2, Modifier::kCtrl);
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
std::optional<Key> ModifiedCharacter(char32_t character, int bits) {
  if (character == U'\0') return NulKey();
  if (const auto key = PcKeyOfCharacter(character)) {
    return CodeOrPlain(key->key, bits | (key->implies_shift ? kShiftBit : 0));
  }
  const Modifier modifier = Strongest(bits);
  if (modifier == Modifier::kCtrl) {
    if (const auto key = ControlCharacterKey(character)) {
      return keys::CodeOf(*key, Modifier::kCtrl);
    }
  }
  // Other characters are typed text; Alt gives them no code.
  if (modifier == Modifier::kAlt) return std::nullopt;
  if (character < 32) return Char(static_cast<uint8_t>(character));
  return CharOfUnicode(character);
}

// A character at the start of `bytes` that is not an escape sequence: ASCII, control
// or UTF-8 (bytes that are not UTF-8 are taken as Latin-1).
DecodedKey DecodeCharacter(std::string_view bytes, bool more_may_follow) {
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == 0) return Found(1, NulKey());
  if (first == 0x7F) return Found(1, *keys::CodeOf(PcKey::kBackspace, Modifier::kNone));
  if (first < 0x80) return Found(1, Char(first));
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

// VT220 "ESC [ n ~" keys.
std::optional<PcKey> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcKey::kHome;
    case 2:
      return PcKey::kIns;
    case 3:
      return PcKey::kDel;
    case 4:
    case 8:
      return PcKey::kEnd;
    case 5:
      return PcKey::kPgUp;
    case 6:
      return PcKey::kPgDn;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return keys::FunctionKey(number - 10);
  if (number >= 17 && number <= 21) return keys::FunctionKey(number - 11);
  if (number == 23 || number == 24) return keys::FunctionKey(number - 12);
  return std::nullopt;
}

std::optional<Key> TildeKeyCode(int number, int bits) {
  if (const auto key = TildeKey(number)) return CodeOrPlain(*key, bits);
  return std::nullopt;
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

// The keypad's keys in application keypad mode by their SS3 final byte.
std::optional<Key> KeypadKeyCode(char final_byte, int bits) {
  // Num Lock is on in that mode: the digits type their digit whatever is held, the
  // point its point unless Ctrl or Alt is held.
  if (final_byte >= 'p' && final_byte <= 'y') {
    return keys::CodeOf(keys::DigitKey(static_cast<char>('0' + (final_byte - 'p'))),
                        Modifier::kNone);
  }
  if (final_byte == 'n') {
    const Modifier modifier = Strongest(bits);
    if (modifier == Modifier::kCtrl || modifier == Modifier::kAlt) return std::nullopt;
    return keys::CodeOf(PcKey::kPeriod, Modifier::kNone);
  }
  switch (final_byte) {
    case 'j':
      return CodeOrPlain(PcKey::kKeypadStar, bits);
    case 'k':
      return CodeOrPlain(PcKey::kKeypadPlus, bits);
    case 'm':
      return CodeOrPlain(PcKey::kKeypadMinus, bits);
    case 'o':
      return CodeOrPlain(PcKey::kKeypadSlash, bits);
    case 'M':
      return CodeOrPlain(PcKey::kKeypadEnter, bits);
    default:
      return std::nullopt;
  }
}

// `bytes` starts with the '[' of a CSI sequence; `extra_bits` are modifiers that an
// earlier ESC added. Lengths count from the '['.
DecodedKey DecodeCsi(std::string_view bytes, int extra_bits) {
  if (bytes.size() < 2) return NeedMore();
  if (bytes[1] == '[') {  // the Linux console's F1..F5
    if (bytes.size() < 3) return NeedMore();
    if (bytes[2] >= 'A' && bytes[2] <= 'E')
      return FoundOrIgnored(3, CodeOrPlain(keys::FunctionKey(bytes[2] - 'A' + 1), extra_bits));
    return Ignored(3);
  }
  std::size_t end = 1;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
  const std::size_t parameters_end = end;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end >= bytes.size()) return end >= kLongestSequence ? Ignored(end) : NeedMore();
  const char final_byte = bytes[end];
  const std::size_t length = end + 1;
  if (final_byte < 0x40 || final_byte > 0x7E) return Ignored(end);  // broken off
  const std::string_view parameter_text = bytes.substr(1, parameters_end - 1);
  if (parameters_end != end) return Ignored(length);  // intermediates: not a key
  if (!parameter_text.empty() && parameter_text[0] >= '<') return Ignored(length);  // private
  const CsiParameters parameters = ParseParameters(parameter_text);
  const int bits = BitsOfParameter(parameters.Get(1)) | extra_bits;

  if (const auto cursor = CursorKeyOfFinal(final_byte)) {
    return FoundOrIgnored(length, CodeOrPlain(*cursor, bits));
  }
  switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FoundOrIgnored(length, CodeOrPlain(keys::FunctionKey(final_byte - 'P' + 1), bits));
    case 'Z':  // Shift+Tab, whatever else the parameters say
      return FoundOrIgnored(length, keys::CodeOf(PcKey::kTab, Modifier::kShift));
    case '~':
      if (parameters.Get(0) == 27) {  // modifyOtherKeys: 27 ; modifiers ; character
        const int character = parameters.Get(2);
        return FoundOrIgnored(length, ModifiedCharacter(static_cast<char32_t>(character), bits));
      }
      return FoundOrIgnored(length, TildeKeyCode(parameters.Get(0), bits));
    case '^':  // rxvt: Ctrl
      return FoundOrIgnored(length, TildeKeyCode(parameters.Get(0), bits | kCtrlBit));
    case '$':  // rxvt: Shift
      return FoundOrIgnored(length, TildeKeyCode(parameters.Get(0), bits | kShiftBit));
    case 'u':
      return FoundOrIgnored(length,
                            ModifiedCharacter(static_cast<char32_t>(parameters.Get(0)), bits));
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
    return FoundOrIgnored(length, CodeOrPlain(keys::FunctionKey(final_byte - 'P' + 1), bits));
  }
  if (final_byte == 'u') return FoundOrIgnored(length, CodeOrPlain(PcKey::kKeypadCentre, bits));
  if (const auto cursor = CursorKeyOfFinal(final_byte)) {
    return FoundOrIgnored(length, CodeOrPlain(*cursor, bits));
  }
  return FoundOrIgnored(length, KeypadKeyCode(final_byte, bits));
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
  if (first == 0) return Found(2, NulKey());
  if (first < 0x80) {
    const auto key = PcKeyOfCharacter(first);
    return FoundOrIgnored(2, key ? keys::CodeOf(key->key, Modifier::kAlt) : std::nullopt);
  }
  // Alt with a character beyond ASCII has no PC code: take its bytes and drop them.
  const Utf8Character utf8 = DecodeUtf8(rest);
  if (utf8.status == Utf8Character::Status::kIncomplete && more_may_follow) return NeedMore();
  return Ignored(1 + (utf8.status == Utf8Character::Status::kValid ? utf8.length : 1));
}

Key EscapeKey() {
  return *keys::CodeOf(PcKey::kEscape, Modifier::kNone);
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) return more_may_follow ? NeedMore() : Found(1, EscapeKey());
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(1), 0), 1);
    if (decoded.kind != Kind::kNeedMore || more_may_follow) return decoded;
    // Cut short: ESC and the next character were Alt with that character.
    return DecodeAltKey(bytes, false);
  }
  if (second == kEsc) {
    // ESC ESC [ ... is Alt with a sequence key; otherwise the first ESC is Escape.
    if (bytes.size() == 2) return more_may_follow ? NeedMore() : Found(1, EscapeKey());
    if (bytes[2] == '[' || bytes[2] == 'O') {
      const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(2), kAltBit), 2);
      if (decoded.kind == Kind::kKey) return decoded;
      if (decoded.kind == Kind::kNeedMore && more_may_follow) return decoded;
    }
    return Found(1, EscapeKey());
  }
  return DecodeAltKey(bytes, more_may_follow);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return NeedMore();
  if (bytes[0] == kEsc) return DecodeEscape(bytes, more_may_follow);
  return DecodeCharacter(bytes, more_may_follow);
}

}  // namespace sonoflet::terminal
