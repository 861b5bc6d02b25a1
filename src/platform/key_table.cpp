/*
 * Holds one row per PC key with the codes it gives plain and with Shift, Ctrl and Alt, and answers
 * the lookups from it. CodeOf and NamedCodeOf start from a key and a modifier and go through
 * DeliveredCell, which lets Shift fall back on the plain code. KeyFromName starts from a script's
 * text and reads the cell as it stands, without that fallback. Rows are found by using the key as
 * an index, so their order matters; checks at compile time hold the table to that order and to the
 * constants in key_codes.h.
 */
#include "platform/key_table.h"

#include <array>
#include <cstddef>

#include "platform/key_codes.h"

namespace sonoflet::keys {
namespace {

// One code of the table, or none.
struct Cell {
  // When this is false the other fields mean nothing: `code` then holds the default character 0,
  // which must not be delivered.
  bool has_code = false;
  Key code;
  bool named = false;  // key scripts name it (and the window delivers it)
};

constexpr Cell kNone{};

// Marks the code as one that scripts can name; Unnamed takes that mark away again.
constexpr Cell Char(uint8_t code) {
  return {true, Key{false, code}, true};
}
// Kept apart from Char by the flag, since the numbers overlap: Char(27) is Esc and Ext(27) is
// Alt+].
constexpr Cell Ext(uint8_t code) {
  return {true, Key{true, code}, true};
}
// A code that only the terminal delivers: key scripts have no name for it, and the
// window, which delivers what scripts can name, leaves it out. Plain characters are
// among them, since scripts and the window type those as text.
constexpr Cell Unnamed(Cell cell) {
  // The cell is a copy, so the code and its kind stay as they were and only the mark goes.
  cell.named = false;
  return cell;
}

// The position in `codes` is the numeric value of Modifier: plain, Shift, Ctrl, Alt. An empty name
// means that scripts can't name the key at all.
struct Row {
  PcKey key;
  std::string_view name;      // in key scripts, after the modifier prefix
  std::array<Cell, 4> codes;  // by Modifier
};

// By PcKey. Plain and Shift codes are the keyboard system's; Ctrl and Alt codes are
// those of the keyboard layer's combination table where it has one (Esc, Backspace, Tab,
// [ ] Enter ; ' ` \ , . /, keypad * - + and centre, the cursor block) and the keyboard
// system's own otherwise (F keys, letters, digits, Ctrl with the cursor keys).
constexpr std::array<Row, kPcKeyCount> kRows = {{
    {PcKey::kF1, "F1", {Ext(59), Ext(84), Ext(94), Ext(104)}},
    {PcKey::kF2, "F2", {Ext(60), Ext(85), Ext(95), Ext(105)}},
    {PcKey::kF3, "F3", {Ext(61), Ext(86), Ext(96), Ext(106)}},
    {PcKey::kF4, "F4", {Ext(62), Ext(87), Ext(97), Ext(107)}},
    {PcKey::kF5, "F5", {Ext(63), Ext(88), Ext(98), Ext(108)}},
    {PcKey::kF6, "F6", {Ext(64), Ext(89), Ext(99), Ext(109)}},
    {PcKey::kF7, "F7", {Ext(65), Ext(90), Ext(100), Ext(110)}},
    {PcKey::kF8, "F8", {Ext(66), Ext(91), Ext(101), Ext(111)}},
    {PcKey::kF9, "F9", {Ext(67), Ext(92), Ext(102), Ext(112)}},
    {PcKey::kF10, "F10", {Ext(68), Ext(93), Ext(103), Ext(113)}},
    {PcKey::kF11, "F11", {Ext(133), Ext(135), Ext(137), Ext(139)}},
    {PcKey::kF12, "F12", {Ext(134), Ext(136), Ext(138), Ext(140)}},
    // Alt+PgUp and Alt+PgDn act as PgUp and PgDn.
    {PcKey::kHome, "Home", {Ext(71), kNone, Ext(119), Ext(151)}},
    {PcKey::kUp, "Up", {Ext(72), kNone, Ext(141), Ext(152)}},
    {PcKey::kPgUp, "PgUp", {Ext(73), kNone, Ext(132), Ext(73)}},
    {PcKey::kLeft, "Left", {Ext(75), kNone, Ext(115), Ext(155)}},
    {PcKey::kKeypadCentre, "KP5", {Ext(76), kNone, Ext(143), Ext(156)}},
    {PcKey::kRight, "Right", {Ext(77), kNone, Ext(116), Ext(157)}},
    {PcKey::kEnd, "End", {Ext(79), kNone, Ext(117), Ext(159)}},
    {PcKey::kDown, "Down", {Ext(80), kNone, Ext(145), Ext(160)}},
    {PcKey::kPgDn, "PgDn", {Ext(81), kNone, Ext(118), Ext(81)}},
    {PcKey::kIns, "Ins", {Ext(82), kNone, Ext(146), Ext(162)}},
    {PcKey::kDel, "Del", {Ext(83), kNone, Ext(147), Ext(163)}},
    {PcKey::kEscape, "Esc", {Char(27), kNone, kNone, Ext(1)}},
    {PcKey::kBackspace, "Bksp", {Char(8), kNone, Unnamed(Char(127)), Ext(14)}},
    {PcKey::kTab, "Tab", {Char(9), Ext(15), Ext(148), Ext(165)}},
    {PcKey::kEnter, "Enter", {Char(13), kNone, Unnamed(Char(10)), Ext(28)}},
    {PcKey::kSpace, "Space", {Char(32), kNone, kNone, kNone}},
    // Ctrl+keypad - acts as PgUp.
    {PcKey::kKeypadStar, "KP*", {Char('*'), kNone, Unnamed(Ext(150)), Ext(55)}},
    {PcKey::kKeypadMinus, "KP-", {Unnamed(Char('-')), kNone, Ext(73), Ext(74)}},
    {PcKey::kKeypadPlus, "KP+", {Unnamed(Char('+')), kNone, Ext(144), Ext(78)}},
    {PcKey::kKeypadSlash, "", {Unnamed(Char('/')), kNone, Unnamed(Ext(149)), Unnamed(Ext(164))}},
    {PcKey::kKeypadEnter, "", {Unnamed(Char(13)), kNone, Unnamed(Char(10)), Unnamed(Ext(166))}},
    // Letters: Ctrl gives the control characters 1..26, Alt the key's scan code.
    {PcKey::kA, "A", {Unnamed(Char('a')), Unnamed(Char('A')), Char(1), Ext(30)}},
    {PcKey::kB, "B", {Unnamed(Char('b')), Unnamed(Char('B')), Char(2), Ext(48)}},
    {PcKey::kC, "C", {Unnamed(Char('c')), Unnamed(Char('C')), Char(3), Ext(46)}},
    {PcKey::kD, "D", {Unnamed(Char('d')), Unnamed(Char('D')), Char(4), Ext(32)}},
    {PcKey::kE, "E", {Unnamed(Char('e')), Unnamed(Char('E')), Char(5), Ext(18)}},
    {PcKey::kF, "F", {Unnamed(Char('f')), Unnamed(Char('F')), Char(6), Ext(33)}},
    {PcKey::kG, "G", {Unnamed(Char('g')), Unnamed(Char('G')), Char(7), Ext(34)}},
    {PcKey::kH, "H", {Unnamed(Char('h')), Unnamed(Char('H')), Char(8), Ext(35)}},
    {PcKey::kI, "I", {Unnamed(Char('i')), Unnamed(Char('I')), Char(9), Ext(23)}},
    {PcKey::kJ, "J", {Unnamed(Char('j')), Unnamed(Char('J')), Char(10), Ext(36)}},
    {PcKey::kK, "K", {Unnamed(Char('k')), Unnamed(Char('K')), Char(11), Ext(37)}},
    {PcKey::kL, "L", {Unnamed(Char('l')), Unnamed(Char('L')), Char(12), Ext(38)}},
    {PcKey::kM, "M", {Unnamed(Char('m')), Unnamed(Char('M')), Char(13), Ext(50)}},
    {PcKey::kN, "N", {Unnamed(Char('n')), Unnamed(Char('N')), Char(14), Ext(49)}},
    {PcKey::kO, "O", {Unnamed(Char('o')), Unnamed(Char('O')), Char(15), Ext(24)}},
    {PcKey::kP, "P", {Unnamed(Char('p')), Unnamed(Char('P')), Char(16), Ext(25)}},
    {PcKey::kQ, "Q", {Unnamed(Char('q')), Unnamed(Char('Q')), Char(17), Ext(16)}},
    {PcKey::kR, "R", {Unnamed(Char('r')), Unnamed(Char('R')), Char(18), Ext(19)}},
    {PcKey::kS, "S", {Unnamed(Char('s')), Unnamed(Char('S')), Char(19), Ext(31)}},
    {PcKey::kT, "T", {Unnamed(Char('t')), Unnamed(Char('T')), Char(20), Ext(20)}},
    {PcKey::kU, "U", {Unnamed(Char('u')), Unnamed(Char('U')), Char(21), Ext(22)}},
    {PcKey::kV, "V", {Unnamed(Char('v')), Unnamed(Char('V')), Char(22), Ext(47)}},
    {PcKey::kW, "W", {Unnamed(Char('w')), Unnamed(Char('W')), Char(23), Ext(17)}},
    {PcKey::kX, "X", {Unnamed(Char('x')), Unnamed(Char('X')), Char(24), Ext(45)}},
    {PcKey::kY, "Y", {Unnamed(Char('y')), Unnamed(Char('Y')), Char(25), Ext(21)}},
    {PcKey::kZ, "Z", {Unnamed(Char('z')), Unnamed(Char('Z')), Char(26), Ext(44)}},
    // The digit row: what Shift types belongs to the layout, so the table has no Shift
    // codes here; Ctrl gives codes only on 2 (NUL, delivered as extended 3) and 6.
    {PcKey::kDigit0, "0", {Unnamed(Char('0')), kNone, kNone, Ext(129)}},
    {PcKey::kDigit1, "1", {Unnamed(Char('1')), kNone, kNone, Ext(120)}},
    {PcKey::kDigit2, "2", {Unnamed(Char('2')), kNone, Unnamed(Ext(3)), Ext(121)}},
    {PcKey::kDigit3, "3", {Unnamed(Char('3')), kNone, kNone, Ext(122)}},
    {PcKey::kDigit4, "4", {Unnamed(Char('4')), kNone, kNone, Ext(123)}},
    {PcKey::kDigit5, "5", {Unnamed(Char('5')), kNone, kNone, Ext(124)}},
    {PcKey::kDigit6, "6", {Unnamed(Char('6')), kNone, Unnamed(Char(30)), Ext(125)}},
    {PcKey::kDigit7, "7", {Unnamed(Char('7')), kNone, kNone, Ext(126)}},
    {PcKey::kDigit8, "8", {Unnamed(Char('8')), kNone, kNone, Ext(127)}},
    {PcKey::kDigit9, "9", {Unnamed(Char('9')), kNone, kNone, Ext(128)}},
    {PcKey::kMinus, "-", {Unnamed(Char('-')), kNone, Unnamed(Char(31)), Ext(130)}},
    {PcKey::kEquals, "=", {Unnamed(Char('=')), kNone, kNone, Ext(131)}},
    {PcKey::kLeftBracket, "[", {Unnamed(Char('[')), kNone, Unnamed(Char(27)), Ext(26)}},
    {PcKey::kRightBracket, "]", {Unnamed(Char(']')), kNone, Unnamed(Char(29)), Ext(27)}},
    {PcKey::kBackslash, "\\", {Unnamed(Char('\\')), kNone, Unnamed(Char(28)), Ext(43)}},
    {PcKey::kSemicolon, ";", {Unnamed(Char(';')), kNone, kNone, Ext(39)}},
    {PcKey::kApostrophe, "'", {Unnamed(Char('\'')), kNone, kNone, Ext(40)}},
    {PcKey::kGrave, "`", {Unnamed(Char('`')), kNone, kNone, Ext(41)}},
    {PcKey::kComma, ",", {Unnamed(Char(',')), kNone, kNone, Ext(51)}},
    {PcKey::kPeriod, ".", {Unnamed(Char('.')), kNone, kNone, Ext(52)}},
    {PcKey::kSlash, "/", {Unnamed(Char('/')), kNone, kNone, Ext(53)}},
    // It types by the layout alone and has no code of its own.
    {PcKey::kKey102, "", {kNone, kNone, kNone, kNone}},
}};

// Compares each row's key with its index, so kHome must stand at 12, after the twelve F keys. A
// row left out is caught as well: the array's last element would be zero-filled, and its key would
// read as kF1 instead of kKey102.
constexpr bool RowsAreInKeyOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (static_cast<std::size_t>(kRows[i].key) != i) return false;
  }
  return true;
}
// A new key must go into PcKey and into the table at the same place, or the build stops here.
static_assert(RowsAreInKeyOrder());

constexpr const Row& RowOf(PcKey key) {
  return kRows[static_cast<std::size_t>(key)];
}

// The cell exactly as the table has it. Shift+Home is empty here, although DeliveredCell turns it
// into Home.
constexpr const Cell& CellOf(PcKey key, Modifier modifier) {
  return RowOf(key).codes[static_cast<std::size_t>(modifier)];
}

// The cell that `key` with `modifier` delivers: Shift falls back on the plain code.
constexpr const Cell& DeliveredCell(PcKey key, Modifier modifier) {
  const Cell& cell = CellOf(key, modifier);
  // Only Shift falls back. Shift+Tab has its own extended 15 and keeps it, Shift+Home has none and
  // becomes extended 71, while Ctrl+Space stays without a code. The plain cell may be empty too,
  // as for kKey102, so callers still test has_code.
  if (modifier == Modifier::kShift && !cell.has_code) return CellOf(key, Modifier::kNone);
  return cell;
}

// Serves the compile-time checks. Both the kind and the number must agree, and an empty cell never
// matches, not even when character 0 is asked for.
constexpr bool Gives(PcKey key, Modifier modifier, bool extended, uint8_t code) {
  const Cell& cell = CellOf(key, modifier);
  return cell.has_code && cell.code.extended == extended && cell.code.code == code;
}

// Ties the table to the arithmetic for function keys: F1..F10 must count up by one from the first
// code of each modifier. For Ctrl+F10 that is 94 + 10 - 1 = 103. F11 and F12 lie outside those
// runs and are compared on their own.
constexpr bool FunctionKeysFollowTheirFirstCodes() {
  // Listed in the order of Modifier, since `m` indexes these arrays and is also cast to a
  // Modifier.
  constexpr std::array<uint8_t, 4> kFirst = {kF1, kShiftF1, kCtrlF1, kAltF1};
  constexpr std::array<uint8_t, 4> kEleventh = {kF11, kShiftF11, kCtrlF11, kAltF11};
  constexpr std::array<uint8_t, 4> kTwelfth = {kF12, kShiftF12, kCtrlF12, kAltF12};
  for (std::size_t m = 0; m < 4; ++m) {
    const auto modifier = static_cast<Modifier>(m);
    for (int n = 1; n <= 10; ++n) {
      if (!Gives(FunctionKey(n), modifier, true, static_cast<uint8_t>(kFirst[m] + n - 1))) {
        return false;
      }
    }
    if (!Gives(PcKey::kF11, modifier, true, kEleventh[m])) return false;
    if (!Gives(PcKey::kF12, modifier, true, kTwelfth[m])) return false;
  }
  return true;
}

// The codes that the rest of the program names are the table's.
static_assert(Gives(PcKey::kBackspace, Modifier::kNone, false, kBackspace));
static_assert(Gives(PcKey::kTab, Modifier::kNone, false, kTab));
static_assert(Gives(PcKey::kEnter, Modifier::kNone, false, kEnter));
static_assert(Gives(PcKey::kEscape, Modifier::kNone, false, kEscape));
static_assert(Gives(PcKey::kSpace, Modifier::kNone, false, kSpace));
// Covers derived names such as kCtrlF8 and kAltF4 too, since they are offsets from the first
// codes.
static_assert(FunctionKeysFollowTheirFirstCodes());
static_assert(Gives(PcKey::kHome, Modifier::kNone, true, kHome));
static_assert(Gives(PcKey::kUp, Modifier::kNone, true, kUp));
static_assert(Gives(PcKey::kPgUp, Modifier::kNone, true, kPgUp));
static_assert(Gives(PcKey::kLeft, Modifier::kNone, true, kLeft));
static_assert(Gives(PcKey::kKeypadCentre, Modifier::kNone, true, kKeypadCentre));
static_assert(Gives(PcKey::kRight, Modifier::kNone, true, kRight));
static_assert(Gives(PcKey::kEnd, Modifier::kNone, true, kEnd));
static_assert(Gives(PcKey::kDown, Modifier::kNone, true, kDown));
static_assert(Gives(PcKey::kPgDn, Modifier::kNone, true, kPgDn));
static_assert(Gives(PcKey::kIns, Modifier::kNone, true, kIns));
static_assert(Gives(PcKey::kDel, Modifier::kNone, true, kDel));
// Ctrl and Alt codes are checked for the combinations that key_codes.h names.
static_assert(Gives(PcKey::kLeft, Modifier::kCtrl, true, kCtrlLeft));
static_assert(Gives(PcKey::kRight, Modifier::kCtrl, true, kCtrlRight));
static_assert(Gives(PcKey::kUp, Modifier::kCtrl, true, kCtrlUp));
static_assert(Gives(PcKey::kDown, Modifier::kCtrl, true, kCtrlDown));
static_assert(Gives(PcKey::kIns, Modifier::kCtrl, true, kCtrlIns));
static_assert(Gives(PcKey::kDel, Modifier::kCtrl, true, kCtrlDel));
static_assert(Gives(PcKey::kIns, Modifier::kAlt, true, kAltIns));
static_assert(Gives(PcKey::kDel, Modifier::kAlt, true, kAltDel));
static_assert(Gives(PcKey::kRightBracket, Modifier::kAlt, true, kAltRightBracket));

}  // namespace

// Takes unnamed codes as well: Ctrl+Enter gives character 10 here and nothing from NamedCodeOf.
std::optional<Key> CodeOf(PcKey key, Modifier modifier) {
  const Cell& cell = DeliveredCell(key, modifier);
  if (!cell.has_code) return std::nullopt;
  return cell.code;
}

// The fallback comes first and the name test second, so the cell finally delivered decides.
// Shift+Enter passes as the named Enter; Shift+A is dropped, because its own cell holds an unnamed
// 'A'.
std::optional<Key> NamedCodeOf(PcKey key, Modifier modifier) {
  const Cell& cell = DeliveredCell(key, modifier);
  if (!cell.has_code || !cell.named) return std::nullopt;
  return cell.code;
}

// Cuts off the modifier prefix, folds a single letter to upper case, finds the row by name and
// reads that one cell. C-a goes to row A with Ctrl and gives character 1; A-- leaves - as the key
// name and gives extended 130. S-Home gives nothing, since its own cell is empty. A plain a gives
// nothing either, because its cell is unnamed.
std::optional<Key> KeyFromName(std::string_view name) {
  Modifier modifier = Modifier::kNone;
  std::string_view key_name = name;
  if (name.size() > 2 && name[1] == '-') {
    switch (name[0]) {
      case 'S':
        modifier = Modifier::kShift;
        break;
      case 'C':
        modifier = Modifier::kCtrl;
        break;
      case 'A':
        modifier = Modifier::kAlt;
        break;
      // A character before a dash in second place must be a modifier, so X-F1 is refused here, and
      // so is a lower-case c-Left.
      default:
        return std::nullopt;
    }
    key_name.remove_prefix(2);
  }
  // Letters in either case.
  std::string_view upper = key_name;
  // Declared outside the block below because `upper` points at it during the search through the
  // rows.
  char letter = 0;
  if (key_name.size() == 1 && key_name[0] >= 'a' && key_name[0] <= 'z') {
    letter = static_cast<char>(key_name[0] - 'a' + 'A');
    upper = std::string_view(&letter, 1);
  }
  for (const Row& row : kRows) {
    // Longer names keep their case, so enter does not match Enter.
    if (row.name.empty() || row.name != upper) continue;
    const Cell& cell = CellOf(row.key, modifier);
    // The names that are not empty are distinct, so the first match settles the result and no
    // later row could give another.
    if (!cell.has_code || !cell.named) return std::nullopt;
    return cell.code;
  }
  return std::nullopt;
}

}  // namespace sonoflet::keys
