#include "platform/terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/utf8.h"
#include "platform/key_codes.h"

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

// The one modifier a PC key code can carry: Alt wins over Ctrl, Ctrl over Shift.
enum class Modifier { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 3 };

Modifier Strongest(int bits) {
  if ((bits & (kAltBit | kMetaBit)) != 0) return Modifier::kAlt;
  if ((bits & kCtrlBit) != 0) return Modifier::kCtrl;
  if ((bits & kShiftBit) != 0) return Modifier::kShift;
  return Modifier::kNone;
}

// "1;5" style parameters: 2 and up are modifier sets, anything else is none.
int BitsOfParameter(int parameter) {
  return parameter >= 2 ? parameter - 1 : 0;
}

constexpr Key Char(uint8_t code) {
  return Key{false, code};
}
constexpr Key Ext(uint8_t code) {
  return Key{true, code};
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

enum class CursorKey { kHome, kUp, kPgUp, kLeft, kCentre, kRight, kEnd, kDown, kPgDn, kIns, kDel };

struct ModifiedCodes {
  uint8_t plain;
  uint8_t ctrl;
  uint8_t alt;
};

// By CursorKey. Shift leaves a cursor key as it is.
constexpr std::array<ModifiedCodes, 11> kCursorCodes = {{
    {keys::kHome, 119, 151},
    {keys::kUp, keys::kCtrlUp, 152},
    {keys::kPgUp, 132, keys::kPgUp},
    {keys::kLeft, keys::kCtrlLeft, 155},
    {keys::kKeypadCentre, 143, 156},
    {keys::kRight, keys::kCtrlRight, 157},
    {keys::kEnd, 117, 159},
    {keys::kDown, keys::kCtrlDown, 160},
    {keys::kPgDn, 118, keys::kPgDn},
    {keys::kIns, keys::kCtrlIns, keys::kAltIns},
    {keys::kDel, keys::kCtrlDel, keys::kAltDel},
}};

Key CursorKeyCode(CursorKey which, int bits) {
  const ModifiedCodes& codes = kCursorCodes[static_cast<std::size_t>(which)];
  switch (Strongest(bits)) {
    case Modifier::kCtrl:
      return Ext(codes.ctrl);
    case Modifier::kAlt:
      return Ext(codes.alt);
    default:
      return Ext(codes.plain);
  }
}

Key FunctionKey(int n, int bits) {
  return Ext(keys::FunctionKeyCode(static_cast<int>(Strongest(bits)), n));
}

// The keypad's operator keys: plain they type their character.
struct KeypadKey {
  char final_byte;  // of the SS3 sequence in application keypad mode
  Key plain;
  std::optional<Key> ctrl;
  std::optional<Key> alt;
};

constexpr std::array<KeypadKey, 6> kKeypadKeys = {{
    {'j', Char('*'), Ext(150), Ext(55)},
    {'k', Char('+'), Ext(144), Ext(78)},
    {'m', Char('-'), Ext(keys::kPgUp), Ext(74)},
    {'o', Char('/'), Ext(149), Ext(164)},
    {'M', Char(keys::kEnter), Char(10), Ext(166)},
    {'n', Char('.'), std::nullopt, std::nullopt},
}};

std::optional<Key> KeypadKeyCode(char final_byte, int bits) {
  if (final_byte >= 'p' && final_byte <= 'y') {
    return Char(static_cast<uint8_t>('0' + (final_byte - 'p')));
  }
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.final_byte != final_byte) continue;
    switch (Strongest(bits)) {
      case Modifier::kCtrl:
        return key.ctrl;
      case Modifier::kAlt:
        return key.alt;
      default:
        return key.plain;
    }
  }
  return std::nullopt;
}

// Alt with a printable ASCII character: the PC code of that key with Alt.
std::optional<Key> AltCharacter(char32_t character) {
  if (character <= ' ' || character >= 127) return std::nullopt;
  return keys::KeyFromName(std::string("A-") + static_cast<char>(character));
}

// A key given as its character and a modifier set (modifyOtherKeys, "CSI u").
std::optional<Key> ModifiedCharacter(char32_t character, int bits) {
  const Modifier modifier = Strongest(bits);
  switch (character) {
    case U'\0':
      return Ext(3);
    case U'\t':
      if (modifier == Modifier::kShift) return Ext(15);
      if (modifier == Modifier::kCtrl) return Ext(148);
      if (modifier == Modifier::kAlt) return Ext(165);
      return Char(keys::kTab);
    case U'\r':
      if (modifier == Modifier::kCtrl) return Char(10);
      if (modifier == Modifier::kAlt) return Ext(28);
      return Char(keys::kEnter);
    case U'\x1b':
      if (modifier == Modifier::kAlt) return Ext(1);
      return Char(keys::kEscape);
    case U'\b':
    case U'\x7f':
      if (modifier == Modifier::kCtrl) return Char(127);
      if (modifier == Modifier::kAlt) return Ext(14);
      return Char(keys::kBackspace);
    case U' ':
      return Char(keys::kSpace);
    default:
      break;
  }
  if (modifier == Modifier::kAlt) return AltCharacter(character);
  if (modifier == Modifier::kCtrl) {
    if (character >= U'a' && character <= U'z')
      return Char(static_cast<uint8_t>(character - U'a' + 1));
    if (character >= U'A' && character <= U'Z')
      return Char(static_cast<uint8_t>(character - U'A' + 1));
    switch (character) {
      case U'@':
      case U'2':
        return Ext(3);
      case U'[':
        return Char(27);
      case U'\\':
        return Char(28);
      case U']':
        return Char(29);
      case U'^':
      case U'6':
        return Char(30);
      case U'-':
      case U'_':
        return Char(31);
      default:
        break;
    }
  }
  if (modifier == Modifier::kShift && character >= U'a' && character <= U'z') {
    character = character - U'a' + U'A';
  }
  if (character < 32) return Char(static_cast<uint8_t>(character));
  return CharOfUnicode(character);
}

// A character at the start of `bytes` that is not an escape sequence: ASCII, control
// or UTF-8 (bytes that are not UTF-8 are taken as Latin-1).
DecodedKey DecodeCharacter(std::string_view bytes, bool more_may_follow) {
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == 0) return Found(1, Ext(3));  // Ctrl+@, as the PC delivers it
  if (first == 0x7F) return Found(1, Char(keys::kBackspace));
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
std::optional<Key> TildeKey(int number, int bits) {
  switch (number) {
    case 1:
    case 7:
      return CursorKeyCode(CursorKey::kHome, bits);
    case 2:
      return CursorKeyCode(CursorKey::kIns, bits);
    case 3:
      return CursorKeyCode(CursorKey::kDel, bits);
    case 4:
    case 8:
      return CursorKeyCode(CursorKey::kEnd, bits);
    case 5:
      return CursorKeyCode(CursorKey::kPgUp, bits);
    case 6:
      return CursorKeyCode(CursorKey::kPgDn, bits);
    default:
      break;
  }
  if (number >= 11 && number <= 15) return FunctionKey(number - 10, bits);
  if (number >= 17 && number <= 21) return FunctionKey(number - 11, bits);
  if (number == 23 || number == 24) return FunctionKey(number - 12, bits);
  return std::nullopt;
}

std::optional<CursorKey> CursorKeyOfFinal(char final_byte) {
  switch (final_byte) {
    case 'A':
      return CursorKey::kUp;
    case 'B':
      return CursorKey::kDown;
    case 'C':
      return CursorKey::kRight;
    case 'D':
      return CursorKey::kLeft;
    case 'H':
      return CursorKey::kHome;
    case 'F':
      return CursorKey::kEnd;
    case 'E':
    case 'G':
      return CursorKey::kCentre;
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
      return Found(3, FunctionKey(bytes[2] - 'A' + 1, extra_bits));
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
    return Found(length, CursorKeyCode(*cursor, bits));
  }
  switch (final_byte) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Found(length, FunctionKey(final_byte - 'P' + 1, bits));
    case 'Z':
      return Found(length, Ext(15));
    case '~':
      if (parameters.Get(0) == 27) {  // modifyOtherKeys: 27 ; modifiers ; character
        const int character = parameters.Get(2);
        return FoundOrIgnored(length, ModifiedCharacter(static_cast<char32_t>(character), bits));
      }
      return FoundOrIgnored(length, TildeKey(parameters.Get(0), bits));
    case '^':  // rxvt: Ctrl
      return FoundOrIgnored(length, TildeKey(parameters.Get(0), bits | kCtrlBit));
    case '$':  // rxvt: Shift
      return FoundOrIgnored(length, TildeKey(parameters.Get(0), bits | kShiftBit));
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
    return Found(length, FunctionKey(final_byte - 'P' + 1, bits));
  }
  if (final_byte == 'u') return Found(length, CursorKeyCode(CursorKey::kCentre, bits));
  if (const auto cursor = CursorKeyOfFinal(final_byte)) {
    return Found(length, CursorKeyCode(*cursor, bits));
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

// ESC followed by something that is not a sequence: Alt with that key.
DecodedKey DecodeAltKey(std::string_view bytes, bool more_may_follow) {
  const std::string_view rest = bytes.substr(1);
  const auto first = static_cast<uint8_t>(rest[0]);
  if (first < 0x20 || first == 0x7F) {
    return FoundOrIgnored(2, ModifiedCharacter(first, kAltBit));
  }
  if (first < 0x80) return FoundOrIgnored(2, AltCharacter(first));
  // Alt with a character beyond ASCII has no PC code: take its bytes and drop them.
  const Utf8Character utf8 = DecodeUtf8(rest);
  if (utf8.status == Utf8Character::Status::kIncomplete && more_may_follow) return NeedMore();
  return Ignored(1 + (utf8.status == Utf8Character::Status::kValid ? utf8.length : 1));
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) return more_may_follow ? NeedMore() : Found(1, Char(keys::kEscape));
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(1), 0), 1);
    if (decoded.kind != Kind::kNeedMore || more_may_follow) return decoded;
    // Cut short: ESC and the next character were Alt with that character.
    return DecodeAltKey(bytes, false);
  }
  if (second == kEsc) {
    // ESC ESC [ ... is Alt with a sequence key; otherwise the first ESC is Escape.
    if (bytes.size() == 2) return more_may_follow ? NeedMore() : Found(1, Char(keys::kEscape));
    if (bytes[2] == '[' || bytes[2] == 'O') {
      const DecodedKey decoded = AfterPrefix(DecodeSequence(bytes.substr(2), kAltBit), 2);
      if (decoded.kind == Kind::kKey) return decoded;
      if (decoded.kind == Kind::kNeedMore && more_may_follow) return decoded;
    }
    return Found(1, Char(keys::kEscape));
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
