/*
 * Checks the mapping from a key and a modifier to a code against tables written out by hand. Each
 * row names a key, at most one modifier and the code expected, and the tests run the rows through
 * CodeOf and, for the codes that scripts can name, through NamedCodeOf as well. Both sides are
 * turned into text before they are compared, so a failure shows readable codes. One table lists
 * the combinations on which the two functions must differ, and the last test uses it both as cases
 * and as a filter.
 */
#include "platform/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace sonoflet::keys {
namespace {

constexpr std::optional<Key> Ch(uint8_t code) {
  return Key{false, code};
}
// An extended code, which Show writes with "0," in front: Ext(59), the code of F1, becomes "0,59".
constexpr std::optional<Key> Ext(uint8_t code) {
  return Key{true, code};
}
// Expected where a combination must give no code at all, as for Ctrl+Esc. This differs from a key
// with code 0, which would show as "0".
constexpr std::optional<Key> kNothing = std::nullopt;

// Gives an optional key a distinct text for each value, so comparing the texts is as strict as
// comparing the keys: no key is "nothing", Ch(27) is "27" and Ext(27) is "0,27". The empty case
// has to be tested first, since the next line dereferences the optional.
std::string Show(const std::optional<Key>& key) {
  if (!key) return "nothing";
  return (key->extended ? "0," : "") + std::to_string(key->code);
}

// One row: a label printed only when its check fails, the key and modifier passed in, and the code
// that must come out. The tables fill it by position, so reordering the fields means reordering
// every row.
struct Case {
  const char* what;
  PcKey key;
  Modifier modifier;
  std::optional<Key> code;
};

// Short names that keep each table row on one line. A row holds a single modifier, so combinations
// such as Ctrl+Shift are not covered here.
constexpr Modifier kNone = Modifier::kNone;
constexpr Modifier kShift = Modifier::kShift;
constexpr Modifier kCtrl = Modifier::kCtrl;
constexpr Modifier kAlt = Modifier::kAlt;

// The keyboard layer's combination table, with the keyboard system's own code (or
// nothing) where the layer has none.
constexpr Case kCombinations[] = {
    {"Ctrl+Esc", PcKey::kEscape, kCtrl, kNothing},
    {"Alt+Esc", PcKey::kEscape, kAlt, Ext(1)},
    {"Ctrl+Bksp", PcKey::kBackspace, kCtrl, Ch(127)},
    {"Alt+Bksp", PcKey::kBackspace, kAlt, Ext(14)},
    {"Ctrl+Tab", PcKey::kTab, kCtrl, Ext(148)},
    {"Alt+Tab", PcKey::kTab, kAlt, Ext(165)},
    {"Ctrl+[", PcKey::kLeftBracket, kCtrl, Ch(27)},
    {"Alt+[", PcKey::kLeftBracket, kAlt, Ext(26)},
    {"Ctrl+]", PcKey::kRightBracket, kCtrl, Ch(29)},
    {"Alt+]", PcKey::kRightBracket, kAlt, Ext(27)},
    {"Ctrl+Enter", PcKey::kEnter, kCtrl, Ch(10)},
    {"Alt+Enter", PcKey::kEnter, kAlt, Ext(28)},
    {"Ctrl+;", PcKey::kSemicolon, kCtrl, kNothing},
    {"Alt+;", PcKey::kSemicolon, kAlt, Ext(39)},
    {"Alt+'", PcKey::kApostrophe, kAlt, Ext(40)},
    {"Alt+`", PcKey::kGrave, kAlt, Ext(41)},
    {"Ctrl+\\", PcKey::kBackslash, kCtrl, Ch(28)},
    {"Alt+\\", PcKey::kBackslash, kAlt, Ext(43)},
    {"Alt+,", PcKey::kComma, kAlt, Ext(51)},
    {"Alt+.", PcKey::kPeriod, kAlt, Ext(52)},
    {"Alt+/", PcKey::kSlash, kAlt, Ext(53)},
    {"Ctrl+keypad *", PcKey::kKeypadStar, kCtrl, Ext(150)},
    {"Alt+keypad *", PcKey::kKeypadStar, kAlt, Ext(55)},
    {"Ctrl+Home", PcKey::kHome, kCtrl, Ext(119)},
    {"Alt+Home", PcKey::kHome, kAlt, Ext(151)},
    {"Ctrl+Up", PcKey::kUp, kCtrl, Ext(141)},
    {"Alt+Up", PcKey::kUp, kAlt, Ext(152)},
    {"Ctrl+PgUp", PcKey::kPgUp, kCtrl, Ext(132)},
    {"Alt+PgUp acts as PgUp", PcKey::kPgUp, kAlt, Ext(73)},
    {"Ctrl+keypad - acts as PgUp", PcKey::kKeypadMinus, kCtrl, Ext(73)},
    {"Alt+keypad -", PcKey::kKeypadMinus, kAlt, Ext(74)},
    {"Ctrl+Left", PcKey::kLeft, kCtrl, Ext(115)},
    {"Alt+Left", PcKey::kLeft, kAlt, Ext(155)},
    {"Ctrl+keypad centre", PcKey::kKeypadCentre, kCtrl, Ext(143)},
    {"Alt+keypad centre", PcKey::kKeypadCentre, kAlt, Ext(156)},
    {"Ctrl+Right", PcKey::kRight, kCtrl, Ext(116)},
    {"Alt+Right", PcKey::kRight, kAlt, Ext(157)},
    {"Ctrl+keypad +", PcKey::kKeypadPlus, kCtrl, Ext(144)},
    {"Alt+keypad +", PcKey::kKeypadPlus, kAlt, Ext(78)},
    {"Ctrl+End", PcKey::kEnd, kCtrl, Ext(117)},
    {"Alt+End", PcKey::kEnd, kAlt, Ext(159)},
    {"Ctrl+Down", PcKey::kDown, kCtrl, Ext(145)},
    {"Alt+Down", PcKey::kDown, kAlt, Ext(160)},
    {"Ctrl+PgDn", PcKey::kPgDn, kCtrl, Ext(118)},
    {"Alt+PgDn acts as PgDn", PcKey::kPgDn, kAlt, Ext(81)},
    {"Ctrl+Ins", PcKey::kIns, kCtrl, Ext(146)},
    {"Alt+Ins", PcKey::kIns, kAlt, Ext(162)},
    {"Ctrl+Del", PcKey::kDel, kCtrl, Ext(147)},
    {"Alt+Del", PcKey::kDel, kAlt, Ext(163)},
};

// The codes the program relies on, and the keyboard system's codes that come with them.
constexpr Case kKeyCodes[] = {
    {"Esc", PcKey::kEscape, kNone, Ch(27)},
    {"Enter", PcKey::kEnter, kNone, Ch(13)},
    {"Space", PcKey::kSpace, kNone, Ch(32)},
    {"1", PcKey::kDigit1, kNone, Ch('1')},
    {"8", PcKey::kDigit8, kNone, Ch('8')},
    {".", PcKey::kPeriod, kNone, Ch('.')},
    {"F1", PcKey::kF1, kNone, Ext(59)},
    {"F10", PcKey::kF10, kNone, Ext(68)},
    {"F11", PcKey::kF11, kNone, Ext(133)},
    {"F12", PcKey::kF12, kNone, Ext(134)},
    {"Shift+F1", PcKey::kF1, kShift, Ext(84)},
    {"Shift+F10", PcKey::kF10, kShift, Ext(93)},
    {"Shift+F11", PcKey::kF11, kShift, Ext(135)},
    {"Shift+F12", PcKey::kF12, kShift, Ext(136)},
    {"Ctrl+F1", PcKey::kF1, kCtrl, Ext(94)},
    {"Ctrl+F10", PcKey::kF10, kCtrl, Ext(103)},
    {"Ctrl+F11", PcKey::kF11, kCtrl, Ext(137)},
    {"Ctrl+F12", PcKey::kF12, kCtrl, Ext(138)},
    {"Alt+F1", PcKey::kF1, kAlt, Ext(104)},
    {"Alt+F10", PcKey::kF10, kAlt, Ext(113)},
    {"Alt+F11", PcKey::kF11, kAlt, Ext(139)},
    {"Alt+F12", PcKey::kF12, kAlt, Ext(140)},
    {"Home", PcKey::kHome, kNone, Ext(71)},
    {"Up", PcKey::kUp, kNone, Ext(72)},
    {"PgUp", PcKey::kPgUp, kNone, Ext(73)},
    {"Left", PcKey::kLeft, kNone, Ext(75)},
    {"keypad centre", PcKey::kKeypadCentre, kNone, Ext(76)},
    {"Right", PcKey::kRight, kNone, Ext(77)},
    {"End", PcKey::kEnd, kNone, Ext(79)},
    {"Down", PcKey::kDown, kNone, Ext(80)},
    {"PgDn", PcKey::kPgDn, kNone, Ext(81)},
    {"Ins", PcKey::kIns, kNone, Ext(82)},
    {"Del", PcKey::kDel, kNone, Ext(83)},
    // Shift changes only the keys that have a Shift code.
    {"Shift+Tab", PcKey::kTab, kShift, Ext(15)},
    {"Shift+Home is Home", PcKey::kHome, kShift, Ext(71)},
    {"Shift+Enter is Enter", PcKey::kEnter, kShift, Ch(13)},
    {"Shift+a", PcKey::kA, kShift, Ch('A')},
    {"Shift+1 is the layout's", PcKey::kDigit1, kShift, Ch('1')},
    // Ctrl and Alt with letters and digits.
    {"Ctrl+A", PcKey::kA, kCtrl, Ch(1)},
    {"Ctrl+Z", PcKey::kZ, kCtrl, Ch(26)},
    {"Alt+A", PcKey::kA, kAlt, Ext(30)},
    {"Alt+Z", PcKey::kZ, kAlt, Ext(44)},
    {"Alt+1", PcKey::kDigit1, kAlt, Ext(120)},
    {"Alt+0", PcKey::kDigit0, kAlt, Ext(129)},
    {"Alt+-", PcKey::kMinus, kAlt, Ext(130)},
    {"Alt+=", PcKey::kEquals, kAlt, Ext(131)},
    {"Ctrl+1", PcKey::kDigit1, kCtrl, kNothing},
    {"Ctrl+2 is NUL", PcKey::kDigit2, kCtrl, Ext(3)},
    {"Ctrl+6", PcKey::kDigit6, kCtrl, Ch(30)},
    {"Ctrl+-", PcKey::kMinus, kCtrl, Ch(31)},
    {"Alt+Space", PcKey::kSpace, kAlt, kNothing},
    {"the 102nd key", PcKey::kKey102, kAlt, kNothing},
};

// Runs CodeOf over both tables. The arrays differ in length and therefore in type; wrapping them
// in spans lets one loop walk both.
TEST(KeyTable, GivesTheCodesOfTheKeyTables) {
  for (const auto& table :
       {std::span<const Case>(kCombinations), std::span<const Case>(kKeyCodes)}) {
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. Rows with
    // kNothing count too: CodeOf must return an empty optional for them.
    for (const Case& c : table) EXPECT_EQ(Show(CodeOf(c.key, c.modifier)), Show(c.code)) << c.what;
  }
}

// Checks the first and last key of each range. Function keys are looked up by number, counted from
// 1, but digits by character: DigitKey takes '0', not 0.
TEST(KeyTable, FindsTheKeysByNumberLetterAndDigit) {
  EXPECT_EQ(FunctionKey(1), PcKey::kF1);
  EXPECT_EQ(FunctionKey(12), PcKey::kF12);
  EXPECT_EQ(LetterKey('A'), PcKey::kA);
  EXPECT_EQ(LetterKey('Z'), PcKey::kZ);
  EXPECT_EQ(DigitKey('0'), PcKey::kDigit0);
  EXPECT_EQ(DigitKey('9'), PcKey::kDigit9);
}

// The codes that key scripts cannot name; the window leaves them to the terminal.
constexpr Case kTerminalOnly[] = {
    {"Ctrl+Bksp", PcKey::kBackspace, kCtrl, Ch(127)},
    {"Ctrl+Enter", PcKey::kEnter, kCtrl, Ch(10)},
    {"Ctrl+[", PcKey::kLeftBracket, kCtrl, Ch(27)},
    {"Ctrl+]", PcKey::kRightBracket, kCtrl, Ch(29)},
    {"Ctrl+\\", PcKey::kBackslash, kCtrl, Ch(28)},
    {"Ctrl+keypad *", PcKey::kKeypadStar, kCtrl, Ext(150)},
    {"Ctrl+2", PcKey::kDigit2, kCtrl, Ext(3)},
    {"Ctrl+6", PcKey::kDigit6, kCtrl, Ch(30)},
    {"Ctrl+-", PcKey::kMinus, kCtrl, Ch(31)},
    {"keypad /", PcKey::kKeypadSlash, kNone, Ch('/')},
    {"Ctrl+keypad /", PcKey::kKeypadSlash, kCtrl, Ext(149)},
    {"Alt+keypad /", PcKey::kKeypadSlash, kAlt, Ext(164)},
    {"Ctrl+keypad Enter", PcKey::kKeypadEnter, kCtrl, Ch(10)},
    {"Alt+keypad Enter", PcKey::kKeypadEnter, kAlt, Ext(166)},
};

// Matches on key and modifier alone, because these two decide what CodeOf is asked; the label and
// code are ignored. Ctrl+Enter is found here, while Alt+Enter, the same key with another modifier,
// is not.
bool IsTerminalOnly(const Case& c) {
  for (const Case& only : kTerminalOnly) {
    if (only.key == c.key && only.modifier == c.modifier) return true;
  }
  return false;
}

// NamedCodeOf must agree with CodeOf except on the terminal-only rows, where it gives nothing
// although CodeOf has a code.
TEST(KeyTable, LeavesTheWindowTheCodesThatScriptsName) {
  for (const Case& c : kTerminalOnly) {
    // The code is checked along with its absence below, so a row cannot pass merely because the
    // key has no code in either function.
    EXPECT_EQ(Show(CodeOf(c.key, c.modifier)), Show(c.code)) << c.what;
    EXPECT_EQ(Show(NamedCodeOf(c.key, c.modifier)), "nothing") << c.what;
  }
  for (const Case& c : kCombinations) {
    // Six rows, among them Ctrl+Bksp and Ctrl+Enter, stand in both tables. The loop above has
    // already required "nothing" for them, so comparing them with their codes here would
    // contradict it.
    if (IsTerminalOnly(c)) continue;
    EXPECT_EQ(Show(NamedCodeOf(c.key, c.modifier)), Show(c.code)) << c.what;
  }
  // The combination table has only Ctrl and Alt rows, so Shift is checked separately: Home has no
  // Shift code of its own, and NamedCodeOf must fall back to the plain key's 71.
  EXPECT_EQ(Show(NamedCodeOf(PcKey::kHome, kShift)), "0,71") << "Shift+Home is Home";
}

}  // namespace
}  // namespace sonoflet::keys
