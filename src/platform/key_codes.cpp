/*
 * Turns a key name as written in text, such as C-Left or A-x, into the key it stands for.
 * KeyFromName first compares the whole name with a fixed list, then cuts off a modifier prefix and
 * works out function keys, letters and digits by arithmetic or a scan code lookup. FunctionKeyCode
 * supplies the function key codes for each modifier. A name that fits none of these gives nothing.
 */
#include "platform/key_codes.h"

#include <array>
#include <string>

namespace sonoflet::keys {

// `modifier` is 0 plain, 1 Shift, 2 Ctrl, 3 Alt, and `n` is 1..12; neither is checked here, so the
// caller must keep to them. F11 and F12 need a second base because their codes don't follow F10's:
// Ctrl+F5 is 94 + 5 - 1 = 98, Ctrl+F12 is 137 + 12 - 11 = 138.
uint8_t FunctionKeyCode(int modifier, int n) {
  static constexpr std::array<uint8_t, 4> kFirst = {kF1, kShiftF1, kCtrlF1, kAltF1};
  static constexpr std::array<uint8_t, 4> kEleventh = {kF11, kShiftF11, kCtrlF11, kAltF11};
  const auto m = static_cast<std::size_t>(modifier);
  if (n <= 10) return static_cast<uint8_t>(kFirst[m] + n - 1);
  return static_cast<uint8_t>(kEleventh[m] + n - 11);
}

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr Key Char(uint8_t c) {
  return Key{false, c};
}
constexpr Key Ext(uint8_t c) {
  return Key{true, c};
}

// Keys other than F1..F12, which FunctionKeyCode covers. The Ctrl and Alt combinations
// are those the keyboard layer delivers, plus the keyboard system's own codes for Ctrl
// with the remaining cursor keys and Alt with letters and digits.
constexpr std::array<NamedKey, 61> kNamedKeys = {{
    {"Enter", Char(13)},  {"Esc", Char(27)},    {"Space", Char(32)},   {"Bksp", Char(8)},
    {"Tab", Char(9)},     {"S-Tab", Ext(15)},   {"Home", Ext(71)},     {"Up", Ext(72)},
    {"PgUp", Ext(73)},    {"Left", Ext(75)},    {"KP5", Ext(76)},      {"Right", Ext(77)},
    {"End", Ext(79)},     {"Down", Ext(80)},    {"PgDn", Ext(81)},     {"Ins", Ext(82)},
    {"Del", Ext(83)},     {"C-Left", Ext(115)}, {"C-Right", Ext(116)}, {"C-Up", Ext(141)},
    {"C-Down", Ext(145)}, {"C-Ins", Ext(146)},  {"C-Del", Ext(147)},   {"C-Tab", Ext(148)},
    {"C-KP5", Ext(143)},  {"C-KP+", Ext(144)},  {"C-KP-", Ext(73)},    {"C-Home", Ext(119)},
    {"C-End", Ext(117)},  {"C-PgUp", Ext(132)}, {"C-PgDn", Ext(118)},  {"A-Esc", Ext(1)},
    {"A-Bksp", Ext(14)},  {"A-Tab", Ext(165)},  {"A-[", Ext(26)},      {"A-]", Ext(27)},
    {"A-Enter", Ext(28)}, {"A-;", Ext(39)},     {"A-'", Ext(40)},      {"A-`", Ext(41)},
    {"A-\\", Ext(43)},    {"A-,", Ext(51)},     {"A-.", Ext(52)},      {"A-/", Ext(53)},
    {"A-KP*", Ext(55)},   {"A-Home", Ext(151)}, {"A-Up", Ext(152)},    {"A-PgUp", Ext(73)},
    {"A-KP-", Ext(74)},   {"A-Left", Ext(155)}, {"A-KP5", Ext(156)},   {"A-Right", Ext(157)},
    {"A-KP+", Ext(78)},   {"A-End", Ext(159)},  {"A-Down", Ext(160)},  {"A-PgDn", Ext(81)},
    {"A-Ins", Ext(162)},  {"A-Del", Ext(163)},  {"A--", Ext(130)},     {"A-=", Ext(131)},
    {"KP*", Char('*')},
}};

// Scan codes of the letter keys, by letter, for Alt+letter.
constexpr std::string_view kLetterScanCodes =
    "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26"
    "\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d"
    "\x15\x2c";

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    // Names in the list carry their prefix and are matched with exact case, so C-Left is found
    // here and c-left is not.
    if (named.name == name) return named.key;
  }
  int modifier = 0;
  std::string_view rest = name;
  // More than two characters are needed, so a bare S- is not taken for a prefix.
  if (rest.size() > 2 && rest[1] == '-') {
    switch (rest[0]) {
      case 'S':
        modifier = 1;
        break;
      case 'C':
        modifier = 2;
        break;
      case 'A':
        modifier = 3;
        break;
      default:
        return std::nullopt;
    }
    rest.remove_prefix(2);
  }
  // Two or three characters keep the number to 99 at most; F0 and F13 are parsed but refused
  // below.
  if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'F') {
    int n = 0;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return Ext(FunctionKeyCode(modifier, n));
    return std::nullopt;
  }
  if (rest.size() == 1 && modifier == 3) {
    const char c = rest[0];
    if (c >= 'A' && c <= 'Z')
      return Ext(static_cast<uint8_t>(kLetterScanCodes[static_cast<std::size_t>(c - 'A')]));
    if (c >= 'a' && c <= 'z')
      return Ext(static_cast<uint8_t>(kLetterScanCodes[static_cast<std::size_t>(c - 'a')]));
    // The digit row counts from 1 and ends with 0: A-1 gives 120, A-9 gives 128 and A-0 gives 129.
    if (c >= '1' && c <= '9') return Ext(static_cast<uint8_t>(120 + (c - '1')));
    if (c == '0') return Ext(129);
  }
  if (rest.size() == 1 && modifier == 2) {
    const char c = rest[0];
    if (c >= 'A' && c <= 'Z') return Char(static_cast<uint8_t>(c - 'A' + 1));
    if (c >= 'a' && c <= 'z') return Char(static_cast<uint8_t>(c - 'a' + 1));
  }
  return std::nullopt;
}

}  // namespace sonoflet::keys
