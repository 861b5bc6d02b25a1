#pragma once
// Terminal input bytes to the PC key codes the program reads. Pure: the caller keeps
// the bytes, asks for one key at a time and drops the bytes a key took. A sequence
// names a PC key and its modifiers, whose code comes from the key table
// (platform/key_table.h); typed characters come as text.
//
// Understood: plain and control characters; UTF-8 text (taken into CP865, characters
// without a CP865 code are ignored); ESC + character as Alt; CSI and SS3 sequences for
// the cursor block, the keypad and F1..F12, with xterm modifiers ("ESC [ 1;5D"),
// VT220 "ESC [ n ~" keys, rxvt's "$" (Shift), "^" (Ctrl) and "@" (Ctrl+Shift) finals,
// "ESC [ a".."d" (Shift) and "ESC O a".."d" (Ctrl) arrows, "ESC [ 25 ~".."ESC [ 34 ~"
// as Shift+F3..F10 (rxvt, the Linux console), the Linux console's "ESC [ [ A".."E",
// "CSI 27;m;c ~" and "CSI c;m u" for modified plain keys, and the kitty keyboard
// protocol's keypad keys. Mouse reports (SGR "CSI < b;x;y M", and the older
// "CSI M b x y") come out as mouse reports. Other complete sequences, and APC strings
// ("ESC _ ... ESC \", terminal replies), are taken and ignored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_table.h"
#include "platform/keyboard.h"

namespace sonoflet::terminal {

// Modifier bits as xterm numbers them (its modifier parameter minus 1). Meta counts as
// Alt.
inline constexpr int kShiftBit = 1;
inline constexpr int kAltBit = 2;
inline constexpr int kCtrlBit = 4;
inline constexpr int kMetaBit = 8;

// A mouse report of the terminal, in its cells.
struct MouseReport {
  enum class Button : uint8_t { kLeft, kMiddle, kRight, kWheelUp, kWheelDown, kOther };
  Button button = Button::kOther;
  bool pressed = false;  // a press (wheel turns are presses); false: a release
  bool motion = false;   // the pointer moved with the button held
  int column = 0;        // from 0
  int row = 0;           // from 0
};

struct DecodedKey {
  enum class Kind {
    kKey,       // `key` is the key of the first `length` bytes
    kMouse,     // `mouse` is the mouse report of the first `length` bytes
    kIgnored,   // the first `length` bytes are not a key the program knows: drop them
    kNeedMore,  // the bytes may be the start of a longer sequence: wait for more
  };
  Kind kind = Kind::kNeedMore;
  std::size_t length = 0;
  Key key;
  // The PC key behind `key`, where there is one (not for text such as "ø"), and the
  // modifiers that came with it (an upper-case letter comes with Shift).
  std::optional<keys::PcKey> pc_key;
  int modifier_bits = 0;
  // The key came as the escape sequence of a cursor, editing, keypad or function key.
  bool from_sequence = false;
  MouseReport mouse;
};

// Decodes the key at the start of `bytes`. With `more_may_follow` false (the input has
// been quiet for a while) nothing is left waiting: a lone ESC is the Escape key, and a
// sequence cut short is taken for what its bytes are on their own. Never returns
// kNeedMore with `more_may_follow` false unless `bytes` is empty.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow);

// The code of `key` with the modifiers `bits`; a modifier that the PC gives no code for
// leaves the key's plain code, as a terminal that reports no modifiers sends it.
std::optional<Key> CodeWithModifiers(keys::PcKey key, int bits);

// The Linux console sends its cursor and function keys without their modifiers; the
// modifiers held (KDGKBSTATE-style bits of TIOCLINUX 6: Shift 1, AltGr 2, Ctrl 4, Alt
// 8) are added here to a key that came as such a sequence. The console sends Shift+F1
// and Shift+F2 as F11 and F12, so with Shift held those are Shift+F1 and Shift+F2.
// Other keys are returned as they are.
DecodedKey WithConsoleModifiers(const DecodedKey& decoded, uint8_t console_shift_state);

// Modifiers for keys that a terminal cannot send: a plain Tab before a key adds Shift,
// two add Ctrl, three add Alt; the fourth Tab in a row is the Tab key itself. The count
// lives in the caller's record.
struct TabPrefix {
  int tabs = 0;  // plain Tabs pressed since the last key, 0..3
};
// The key that `decoded` (a kKey) delivers through the prefix, or nothing while it is
// a Tab that only counts.
std::optional<Key> ThroughTabPrefix(TabPrefix& prefix, const DecodedKey& decoded);

// How long the input must stay quiet after an ESC before it counts as the Escape key:
// the ESCDELAY variable's milliseconds (`escdelay`, may be null) when it is a number,
// else 100 ms, long enough for a sequence split over a slow connection.
int EscapeWaitMs(const char* escdelay);

}  // namespace sonoflet::terminal
