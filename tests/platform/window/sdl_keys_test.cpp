/*
 * Checks, case by case, which PC key code a press of an SDL key turns into, and whether the press
 * also uses up the text that came with it. Four tables of cases run through one parameterised
 * test, which builds an SdlKeyPress from scancode, keycode, modifiers and text, and compares both
 * parts of the result. The tables together fix the precedence of the modifiers, the effect of Num
 * Lock, and when right Alt types a character instead of acting as Alt. A separate test checks how
 * FirstCharacter takes one character from UTF-8 text.
 */
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sonoflet {
namespace {

// SDL has a separate bit for the left and the right key of a pair. These constants are the left
// ones, so a case about the right Shift or Ctrl names KMOD_RSHIFT or KMOD_RCTRL itself.
constexpr uint16_t kNone = KMOD_NONE;
constexpr uint16_t kShift = KMOD_LSHIFT;
constexpr uint16_t kCtrl = KMOD_LCTRL;
constexpr uint16_t kAlt = KMOD_LALT;
// Kept apart from kAlt because the cases treat the two differently: with '@' typed on the 2 key,
// right Alt leaves the character to be typed and left Alt gives the code of Alt+2.
constexpr uint16_t kRightAlt = KMOD_RALT;
constexpr uint16_t kNum = KMOD_NUM;

struct Case {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  uint16_t modifiers;
  // The character that came with the press; empty when no text came.
  std::optional<char32_t> typed;
  std::optional<Key> expected;
  // True when the text of the press must not be typed as well. Each case that expects a key has
  // true here, or Alt+a would give both its code and an 'a'. Without a key both values occur:
  // Ctrl+1 swallows its '1', while a plain letter is left to its text.
  bool takes_text;
};

// A key with a single code, such as 13 for Enter.
constexpr Key Ch(uint8_t code) {
  return Key{false, code};
}
// An extended key, shown as a 0 before its code. The flag matters because the numbers overlap:
// Ch(27) is Esc, Ext(27) is Alt+].
constexpr Key Ext(uint8_t code) {
  return Key{true, code};
}
constexpr std::optional<Key> kNothing = std::nullopt;

// Turns a key into text so that a failed comparison reads as "0,59" against "59" instead of raw
// bytes.
std::string Show(const std::optional<Key>& key) {
  if (!key) return "nothing";
  // The parentheses are needed: + binds tighter than ?:, so without them an extended key would
  // show as "0," with no code.
  return (key->extended ? "0," : "") + std::to_string(key->code);
}

// Adds nothing to the base; it only gives the tables below a common name to attach to.
class TranslateKeyPressTest : public ::testing::TestWithParam<Case> {};

TEST_P(TranslateKeyPressTest, DeliversThePcCode) {
  const Case& c = GetParam();
  const KeyPressResult result =
      TranslateKeyPress(SdlKeyPress{c.scancode, c.sym, c.modifiers, c.typed});
  // The label goes into each message because a Case has no printed form of its own that names the
  // key.
  EXPECT_EQ(Show(result.key), Show(c.expected)) << c.what;
  EXPECT_EQ(result.takes_text, c.takes_text) << c.what;
}

// F1 to F10 count up from 59 plain, 84 with Shift, 94 with Ctrl and 104 with Alt, so Ctrl+F10 is
// 94 + 9 = 103. F11 and F12 stand apart, in pairs from 133: Alt+F12 is 133 + 3 * 2 + 1 = 140. With
// two modifiers one wins: Ctrl+Shift+F2 is 95, not 85, and Ctrl+Alt+F3 is 106, not 96.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, TranslateKeyPressTest,
    ::testing::Values(
        Case{"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, {}, Ext(59), true},
        Case{"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, {}, Ext(68), true},
        Case{"F11", SDL_SCANCODE_F11, SDLK_F11, kNone, {}, Ext(133), true},
        Case{"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, {}, Ext(84), true},
        Case{"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, {}, Ext(136), true},
        Case{"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, {}, Ext(103), true},
        Case{"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_RCTRL, {}, Ext(137), true},
        Case{"Alt+F4", SDL_SCANCODE_F4, SDLK_F4, kAlt, {}, Ext(107), true},
        Case{"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, kRightAlt, {}, Ext(140), true},
        Case{"Ctrl beats Shift", SDL_SCANCODE_F2, SDLK_F2, kCtrl | kShift, {}, Ext(95), true},
        Case{"Alt beats Ctrl", SDL_SCANCODE_F3, SDLK_F3, kCtrl | kAlt, {}, Ext(106), true},
        Case{"Num Lock does not count", SDL_SCANCODE_F5, SDLK_F5, kNum, {}, Ext(63), true}));

// A modifier without a code of its own either falls back to the plain key (Shift+Left gives 75,
// Alt+PgUp gives 73) or, for Ctrl+Esc, gives nothing and still uses up the text. Enter, Esc, Bksp
// and Tab are single codes when plain but extended with Alt, so both forms are listed.
INSTANTIATE_TEST_SUITE_P(
    CursorBlock, TranslateKeyPressTest,
    ::testing::Values(
        Case{"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, {}, Ext(71), true},
        Case{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, {}, Ext(75), true},
        Case{"Shift+Left is Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kShift, {}, Ext(75), true},
        Case{"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, {}, Ext(115), true},
        Case{"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kCtrl, {}, Ext(116), true},
        Case{"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, kCtrl, {}, Ext(141), true},
        Case{"Ctrl+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kCtrl, {}, Ext(145), true},
        Case{"Ctrl+Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, kCtrl, {}, Ext(146), true},
        Case{"Ctrl+Del", SDL_SCANCODE_DELETE, SDLK_DELETE, kCtrl, {}, Ext(147), true},
        Case{"Alt+Home", SDL_SCANCODE_HOME, SDLK_HOME, kAlt, {}, Ext(151), true},
        Case{"Alt+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kAlt, {}, Ext(155), true},
        Case{"Alt+Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, kAlt, {}, Ext(162), true},
        Case{"Alt+Del", SDL_SCANCODE_DELETE, SDLK_DELETE, kAlt, {}, Ext(163), true},
        Case{"Alt+PgUp acts as PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kAlt, {}, Ext(73), true},
        Case{
            "Alt+PgDn acts as PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kAlt, {}, Ext(81), true},
        Case{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, {}, Ch(13), true},
        Case{"Shift+Enter is Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kShift, {}, Ch(13), true},
        Case{"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, {}, Ch(13), true},
        Case{"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, {}, Ext(28), true},
        Case{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, {}, Ch(27), true},
        Case{"Alt+Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kAlt, {}, Ext(1), true},
        Case{"Ctrl+Esc has no code", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kCtrl, {}, kNothing, true},
        Case{"Bksp", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, {}, Ch(8), true},
        Case{"Alt+Bksp", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kAlt, {}, Ext(14), true},
        Case{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, {}, Ch(9), true},
        Case{"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, {}, Ext(15), true},
        Case{"Ctrl+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kCtrl, {}, Ext(148), true},
        Case{"Alt+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kAlt, {}, Ext(165), true}));

// The centre key shows how text and Num Lock work together. If a '5' came, it is typed whatever
// the Num Lock bit says; if none came, the modifiers decide: Num Lock alone gives the character
// code of '5', and Num Lock with Shift gives 76, as with Num Lock off. Alt goes before the text,
// so Alt+centre is 156 although a '5' came.
INSTANTIATE_TEST_SUITE_P(
    Keypad, TranslateKeyPressTest,
    ::testing::Values(
        Case{"centre, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, {}, Ext(76), true},
        Case{"centre, Num Lock on, typed", SDL_SCANCODE_KP_5, SDLK_KP_5, kNum, U'5', kNothing,
             false},
        Case{"centre, Num Lock on, Shift",
             SDL_SCANCODE_KP_5,
             SDLK_KP_5,
             kNum | kShift,
             {},
             Ext(76),
             true},
        Case{"centre, Num Lock off, Shift, typed", SDL_SCANCODE_KP_5, SDLK_KP_5, kShift, U'5',
             kNothing, false},
        Case{"centre, Num Lock on, no text came",
             SDL_SCANCODE_KP_5,
             SDLK_KP_5,
             kNum,
             {},
             Ch('5'),
             true},
        Case{"text decides over a stale Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, U'5',
             kNothing, false},
        Case{"Ctrl+centre", SDL_SCANCODE_KP_5, SDLK_KP_5, kCtrl, {}, Ext(143), true},
        Case{"Alt+centre", SDL_SCANCODE_KP_5, SDLK_KP_5, kAlt | kNum, U'5', Ext(156), true},
        Case{"keypad 4 is Left", SDL_SCANCODE_KP_4, SDLK_KP_4, kNone, {}, Ext(75), true},
        Case{"keypad 0 is Ins", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, {}, Ext(82), true},
        Case{"Ctrl+keypad 8 is Ctrl+Up", SDL_SCANCODE_KP_8, SDLK_KP_8, kCtrl, {}, Ext(141), true},
        Case{"keypad decimal comma", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, U',', kNothing,
             false},
        Case{"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNone, U'-', kNothing, false},
        Case{"Ctrl+keypad - acts as PgUp",
             SDL_SCANCODE_KP_MINUS,
             SDLK_KP_MINUS,
             kCtrl,
             {},
             Ext(73),
             true},
        Case{"Alt+keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kAlt, U'-', Ext(74), true},
        Case{"right Alt+keypad - is Alt", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kRightAlt, U'-',
             Ext(74), true},
        Case{"Ctrl+keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kCtrl, {}, Ext(144), true},
        Case{"Alt+keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kAlt, U'+', Ext(78), true},
        Case{"Alt+keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kAlt, U'*', Ext(55),
             true}));

// Ctrl with a letter gives its place in the alphabet, so z is 26. With Alt, a letter goes by its
// keycode (the key at Y's place that carries z gives Z's 44), but other keys go by their place, so
// æ on the semicolon key gives 39. Right Alt types when the text differs from the key's own
// character, as '@' on 2, and is plain Alt when it is the same, as 'a' on a.
INSTANTIATE_TEST_SUITE_P(
    Characters, TranslateKeyPressTest,
    ::testing::Values(
        Case{"a is typed", SDL_SCANCODE_A, SDLK_a, kNone, U'a', kNothing, false},
        Case{"Shift+a is typed", SDL_SCANCODE_A, SDLK_a, kShift, U'A', kNothing, false},
        Case{"Danish letter is typed", SDL_SCANCODE_SEMICOLON, 0xE6, kNone, U'æ', kNothing, false},
        Case{"a key of another layout", SDL_SCANCODE_UNKNOWN, 0xF8, kNone, U'ø', kNothing, false},
        Case{"Ctrl+a", SDL_SCANCODE_A, SDLK_a, kCtrl, {}, Ch(1), true},
        Case{"Ctrl+Shift+z", SDL_SCANCODE_Z, SDLK_z, kCtrl | kShift, {}, Ch(26), true},
        Case{"Ctrl+1 types nothing", SDL_SCANCODE_1, SDLK_1, kCtrl, U'1', kNothing, true},
        Case{"Alt+a", SDL_SCANCODE_A, SDLK_a, kAlt, U'a', Ext(30), true},
        Case{"Alt+Shift+a", SDL_SCANCODE_A, SDLK_a, kAlt | kShift, U'A', Ext(30), true},
        Case{"Alt+Shift+1 stays Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt | kShift, U'!', Ext(120),
             true},
        Case{"Alt+0", SDL_SCANCODE_0, SDLK_0, kAlt, U'0', Ext(129), true},
        Case{"Alt+]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, kAlt, U']', Ext(27), true},
        Case{"Alt+;", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kAlt, U';', Ext(39), true},
        Case{"Alt+/", SDL_SCANCODE_SLASH, SDLK_SLASH, kAlt, U'/', Ext(53), true},
        Case{"Alt+æ is Alt on that key", SDL_SCANCODE_SEMICOLON, 0xE6, kAlt, U'æ', Ext(39), true},
        Case{"Alt+Z on a layout with Z elsewhere", SDL_SCANCODE_Y, SDLK_z, kAlt, U'z', Ext(44),
             true},
        Case{"right Alt+a without AltGr is Alt", SDL_SCANCODE_A, SDLK_a, kRightAlt, U'a', Ext(30),
             true},
        Case{"AltGr+2 types @", SDL_SCANCODE_2, SDLK_2, kRightAlt, U'@', kNothing, false},
        Case{"AltGr+Shift typing a letter", SDL_SCANCODE_O, SDLK_o, kRightAlt | kShift, U'Ø',
             kNothing, false},
        Case{"Ctrl+Alt+q types @", SDL_SCANCODE_Q, SDLK_q, kCtrl | kRightAlt, U'@', kNothing,
             false},
        Case{"Ctrl+Alt+a without text is Alt",
             SDL_SCANCODE_A,
             SDLK_a,
             kCtrl | kAlt,
             {},
             Ext(30),
             true},
        Case{"left Alt is never AltGr", SDL_SCANCODE_2, SDLK_2, kAlt, U'@', Ext(121), true},
        Case{"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, {}, kNothing, false}));

TEST(FirstCharacter, DecodesUtf8) {
  EXPECT_EQ(FirstCharacter("a"), U'a');
  // Two bytes give one character: (0x03 << 6) | 0x38 = 0xF8. The x after it is ignored, and as it
  // is no hex digit it also ends the escape.
  EXPECT_EQ(FirstCharacter("\xC3\xB8x"), U'ø');
  // Three bytes: 0x2000 + 0x80 + 0x2C = 0x20AC.
  EXPECT_EQ(FirstCharacter("\xE2\x82\xAC"), U'€');
  EXPECT_EQ(FirstCharacter(""), std::nullopt);
  // A lead byte whose second byte is absent gives no character, not half of one.
  EXPECT_EQ(FirstCharacter("\xC3"), std::nullopt);
  // 0xFF can't begin a UTF-8 sequence.
  EXPECT_EQ(FirstCharacter("\xFF"), std::nullopt);
}

}  // namespace
}  // namespace sonoflet
