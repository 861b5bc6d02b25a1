/*
 * Gives names to the key codes that code compares with what the keyboard returns. A value
 * identifies a key only together with Key::extended, since a character and an extended key can
 * share a number. Names such as kF10 and kCtrlF8 are computed from the first code of their run and
 * move with it.
 */
#pragma once
// The PC key codes the program relies on, by name. Character codes are plain; extended
// codes arrive after a 0. They are codes of the key table (platform/key_table.h), which
// checks them.

#include <cstdint>

#include "platform/keyboard.h"

namespace sonoflet::keys {

inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kSpace = 32;

// Extended codes.
inline constexpr uint8_t kF1 = 59;  // F1..F10: 59..68
inline constexpr uint8_t kF10 = kF1 + 9;
// F11 and F12 stand apart from the F1..F10 runs; their pairs for plain, Shift, Ctrl and Alt fill
// 133..140 in that order.
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
inline constexpr uint8_t kShiftF1 = 84;  // Shift+F1..F10: 84..93
inline constexpr uint8_t kShiftF10 = kShiftF1 + 9;
inline constexpr uint8_t kShiftF11 = 135;
inline constexpr uint8_t kShiftF12 = 136;
inline constexpr uint8_t kCtrlF1 = 94;  // Ctrl+F1..F10: 94..103
inline constexpr uint8_t kCtrlF8 = kCtrlF1 + 7;
inline constexpr uint8_t kCtrlF9 = kCtrlF1 + 8;
inline constexpr uint8_t kCtrlF10 = kCtrlF1 + 9;
inline constexpr uint8_t kCtrlF11 = 137;
inline constexpr uint8_t kCtrlF12 = 138;
inline constexpr uint8_t kAltF1 = 104;  // Alt+F1..F10: 104..113
inline constexpr uint8_t kAltF4 = kAltF1 + 3;
inline constexpr uint8_t kAltF5 = kAltF1 + 4;
inline constexpr uint8_t kAltF6 = kAltF1 + 5;
inline constexpr uint8_t kAltF7 = kAltF1 + 6;
inline constexpr uint8_t kAltF8 = kAltF1 + 7;
inline constexpr uint8_t kAltF9 = kAltF1 + 8;
inline constexpr uint8_t kAltF10 = kAltF1 + 9;
inline constexpr uint8_t kAltF11 = 139;
inline constexpr uint8_t kAltF12 = 140;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
// Alt+PgUp and Ctrl with the keypad minus give this same code.
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kKeypadCentre = 76;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlUp = 141;
inline constexpr uint8_t kCtrlDown = 145;
inline constexpr uint8_t kCtrlIns = 146;
inline constexpr uint8_t kCtrlDel = 147;
// The plain code plus 80: 82 + 80 = 162 for Ins and 83 + 80 = 163 for Del.
inline constexpr uint8_t kAltIns = 162;
inline constexpr uint8_t kAltDel = 163;
// The same number as kEscape; only the extended flag tells them apart, so a test of the code alone
// would confuse the two.
inline constexpr uint8_t kAltRightBracket = 27;

}  // namespace sonoflet::keys
