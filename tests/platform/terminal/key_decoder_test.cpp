#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sonoflet::terminal {
namespace {

using Kind = DecodedKey::Kind;

// What decoding gives, written the way the program reads it: "c65" a character code,
// "e59" an extended code; mouse reports as "m", the button (L M R, U D the wheel, O
// other), "+" a press, "-" a release or "*" a move, and the cell "column,row".
std::string Describe(const DecodedKey& decoded) {
  if (decoded.kind == Kind::kKey) {
    return (decoded.key.extended ? "e" : "c") + std::to_string(decoded.key.code);
  }
  const MouseReport& mouse = decoded.mouse;
  constexpr std::string_view kButtons = "LMRUDO";
  const char action = mouse.motion ? '*' : mouse.pressed ? '+' : '-';
  return std::string("m") + kButtons[static_cast<std::size_t>(mouse.button)] + action +
         std::to_string(mouse.column) + "," + std::to_string(mouse.row);
}

// Decodes all of `bytes` as input that has gone quiet.
std::string DecodeAll(std::string_view bytes) {
  std::string text;
  while (!bytes.empty()) {
    const DecodedKey decoded = DecodeKey(bytes, false);
    EXPECT_NE(decoded.kind, Kind::kNeedMore);
    EXPECT_GT(decoded.length, 0u);
    if (decoded.length == 0) break;
    if (decoded.kind == Kind::kKey || decoded.kind == Kind::kMouse) {
      if (!text.empty()) text += ' ';
      text += Describe(decoded);
    }
    bytes.remove_prefix(decoded.length);
  }
  return text;
}

std::string Printable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b) {
      text += "ESC ";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x ", byte);
      text += hex;
    } else {
      text += c;
      text += ' ';
    }
  }
  return text;
}

struct Case {
  std::string_view bytes;
  std::string_view keys;
};

constexpr Case kCases[] = {
    // Plain and control characters.
    {"a", "c97"},
    {"Z", "c90"},
    {"\r", "c13"},
    {"\t", "c9"},
    {"\x7f", "c8"},
    {"\b", "c8"},
    {" ", "c32"},
    {"\x01", "c1"},
    {std::string_view("\0", 1), "e3"},
    {"12.", "c49 c50 c46"},
    // UTF-8 into CP865; characters without a code are dropped.
    {"\xc3\xb8", "c155"},      // ø
    {"\xc3\x86", "c146"},      // Æ
    {"\xc3\xa5", "c134"},      // å
    {"\xe2\x82\xac", ""},      // € has no CP865 code
    {"\xe2\x96\x91", "c176"},  // ░
    {"\xf8", "c155"},          // not UTF-8: Latin-1 ø
    {"\xc3", ""},              // cut short, Latin-1 Ã has no code
    // Escape alone, twice, and before a sequence of its own.
    {"\x1b", "c27"},
    {"\x1b\x1b", "c27 c27"},
    {"\x1b\x1b\x1b", "c27 c27 c27"},
    // Function keys: SS3, VT220, Linux console, xterm modifiers.
    {"\x1bOP", "e59"},
    {"\x1bOS", "e62"},
    {"\x1b[11~", "e59"},
    {"\x1b[15~", "e63"},
    {"\x1b[17~", "e64"},
    {"\x1b[21~", "e68"},
    {"\x1b[23~", "e133"},
    {"\x1b[24~", "e134"},
    {"\x1b[[A", "e59"},
    {"\x1b[[E", "e63"},
    {"\x1b[1;2P", "e84"},
    {"\x1b[1;2S", "e87"},
    {"\x1b[15;2~", "e88"},
    {"\x1b[21;2~", "e93"},
    {"\x1b[23;2~", "e135"},
    {"\x1b[24;2~", "e136"},
    {"\x1b[1;5P", "e94"},
    {"\x1b[21;5~", "e103"},
    {"\x1b[23;5~", "e137"},
    {"\x1b[24;5~", "e138"},
    {"\x1b[1;3P", "e104"},
    {"\x1b[21;3~", "e113"},
    {"\x1b[23;3~", "e139"},
    {"\x1b[24;3~", "e140"},
    {"\x1bO2P", "e84"},
    {"\x1b[1;9Q", "e105"},   // Meta counts as Alt
    {"\x1b[1;7P", "e104"},   // Ctrl+Alt: Alt wins
    {"\x1b[1;6P", "e94"},    // Ctrl+Shift: Ctrl wins
    {"\x1b\x1bOP", "e104"},  // ESC before a sequence: Alt
    // Cursor block, plain: normal and application mode, VT220 and rxvt forms.
    {"\x1b[A", "e72"},
    {"\x1b[B", "e80"},
    {"\x1b[C", "e77"},
    {"\x1b[D", "e75"},
    {"\x1b[H", "e71"},
    {"\x1b[F", "e79"},
    {"\x1bOA", "e72"},
    {"\x1bOH", "e71"},
    {"\x1bOF", "e79"},
    {"\x1b[1~", "e71"},
    {"\x1b[4~", "e79"},
    {"\x1b[7~", "e71"},
    {"\x1b[8~", "e79"},
    {"\x1b[5~", "e73"},
    {"\x1b[6~", "e81"},
    {"\x1b[2~", "e82"},
    {"\x1b[3~", "e83"},
    // Cursor block with Ctrl, Alt and Shift.
    {"\x1b[1;5D", "e115"},
    {"\x1b[1;5C", "e116"},
    {"\x1b[1;5A", "e141"},
    {"\x1b[1;5B", "e145"},
    {"\x1b[1;5H", "e119"},
    {"\x1b[1;5F", "e117"},
    {"\x1b[5;5~", "e132"},
    {"\x1b[6;5~", "e118"},
    {"\x1b[2;5~", "e146"},
    {"\x1b[3;5~", "e147"},
    {"\x1b[1;3H", "e151"},
    {"\x1b[1;3A", "e152"},
    {"\x1b[5;3~", "e73"},  // Alt+PgUp acts as PgUp
    {"\x1b[1;3D", "e155"},
    {"\x1b[1;3C", "e157"},
    {"\x1b[1;3F", "e159"},
    {"\x1b[1;3B", "e160"},
    {"\x1b[6;3~", "e81"},  // Alt+PgDn acts as PgDn
    {"\x1b[2;3~", "e162"},
    {"\x1b[3;3~", "e163"},
    {"\x1b[1;2A", "e72"},
    {"\x1b[2^", "e146"},     // rxvt Ctrl+Ins
    {"\x1b\x1b[A", "e152"},  // ESC before an arrow: Alt
    // Keypad centre and operators.
    {"\x1b[E", "e76"},
    {"\x1bOE", "e76"},
    {"\x1bOu", "e76"},
    {"\x1b[G", "e76"},
    {"\x1b[1;5E", "e143"},
    {"\x1b[1;3E", "e156"},
    {"\x1bOk", "c43"},
    {"\x1bO5k", "e144"},
    {"\x1bO3k", "e78"},
    {"\x1bO5m", "e73"},  // Ctrl+keypad minus acts as PgUp
    {"\x1bO3m", "e74"},
    {"\x1bO3j", "e55"},
    {"\x1bOM", "c13"},
    {"\x1bOp", "c48"},
    {"\x1bOy", "c57"},
    {"\x1bO5p", "c48"},  // the digits type their digit whatever is held
    {"\x1bOn", "c46"},
    {"\x1bO5n", ""},
    {"\x1bO5j", "e150"},
    {"\x1bO5o", "e149"},
    {"\x1bO3o", "e164"},
    {"\x1bO5M", "c10"},
    {"\x1bO3M", "e166"},
    // Alt with a character.
    {"\x1b"
     "a",
     "e30"},
    {"\x1b"
     "A",
     "e30"},
    {"\x1bx", "e45"},
    {"\x1b"
     "1",
     "e120"},
    {"\x1b"
     "0",
     "e129"},
    {"\x1b-", "e130"},
    {"\x1b=", "e131"},
    {"\x1b]", "e27"},
    {"\x1b[", "e26"},  // cut short: ESC [ was Alt+[
    {"\x1bO", "e24"},  // and ESC O was Alt+O
    {"\x1b;", "e39"},
    {"\x1b'", "e40"},
    {"\x1b`", "e41"},
    {"\x1b\\", "e43"},
    {"\x1b,", "e51"},
    {"\x1b.", "e52"},
    {"\x1b/", "e53"},
    {"\x1b\r", "e28"},
    {"\x1b\t", "e165"},
    {"\x1b\x7f", "e14"},
    {"\x1b\b", "e14"},
    {"\x1b!", ""},
    {"\x1b\xc3\xb8", ""},
    // Shift+Tab, and keys reported as character and modifiers.
    {"\x1b[Z", "e15"},
    {"\x1b[27;5;9~", "e148"},
    {"\x1b[27;3;9~", "e165"},
    {"\x1b[27;3;13~", "e28"},
    {"\x1b[27;3;27~", "e1"},
    {"\x1b[27;5;97~", "c1"},
    {"\x1b[9;5u", "e148"},
    {"\x1b[97;3u", "e30"},
    {"\x1b[97;2u", "c65"},
    {"\x1b[229u", "c134"},  // å
    {"\x1b[0u", "e3"},
    {"\x1b[27;5;13~", "c10"},    // Ctrl+Enter
    {"\x1b[27;5;127~", "c127"},  // Ctrl+Bksp
    {"\x1b[50;5u", "e3"},        // Ctrl+2
    {"\x1b[64;5u", "e3"},        // Ctrl+@
    {"\x1b[94;5u", "c30"},       // Ctrl+^
    {"\x1b[91;5u", "c27"},       // Ctrl+[
    // A modifier that the PC gives no code for leaves the key as it is.
    {"\x1b[27;5;27~", "c27"},  // Ctrl+Esc
    {"\x1b[49;5u", "c49"},     // Ctrl+1
    {"\x1b[49;2u", "c49"},     // Shift+1
    {"\x1b[32;3u", "c32"},     // Alt+Space
    {"\x1b[33;3u", ""},        // but Alt with a character that is no key has no code
    {"\x1b ", ""},             // and neither has ESC before a space
    // rxvt: "$" Shift, "^" Ctrl, "@" Ctrl+Shift after the key's number; lower-case
    // arrows with Shift ("ESC [") and Ctrl ("ESC O").
    {"\x1b[23$", "e135"},
    {"\x1b[24$", "e136"},
    {"\x1b[2$", "e82"},  // Shift+Ins is Ins
    {"\x1b[23$x", "e135 c120"},
    {"\x1b[11^", "e94"},
    {"\x1b[24^", "e138"},
    {"\x1b[3^", "e147"},
    {"\x1b[7^", "e119"},
    {"\x1b[8^", "e117"},
    {"\x1b[2@", "e146"},  // Ctrl+Shift: Ctrl wins
    {"\x1b[25@", "e96"},  // Ctrl+Shift+F3
    {"\x1b[25^", "e96"},
    {"\x1b[28$", "e88"},  // Shift+F5 twice over is Shift+F5
    {"\x1bOa", "e141"},
    {"\x1bOb", "e145"},
    {"\x1bOc", "e116"},
    {"\x1bOd", "e115"},
    {"\x1b[a", "e72"},  // Shift+Up is Up
    {"\x1b[d", "e75"},
    // rxvt's and the Linux console's F13..F20: Shift+F3..Shift+F10.
    {"\x1b[25~", "e86"},
    {"\x1b[26~", "e87"},
    {"\x1b[28~", "e88"},
    {"\x1b[29~", "e89"},
    {"\x1b[31~", "e90"},
    {"\x1b[32~", "e91"},
    {"\x1b[33~", "e92"},
    {"\x1b[34~", "e93"},
    {"\x1b[27~", ""},
    {"\x1b[30~", ""},
    {"\x1b[35~", ""},
    // The kitty keyboard protocol: Escape, and the keypad's own keys.
    {"\x1b[27u", "c27"},
    {"\x1b[13~", "e61"},  // its F3
    {"\x1b[57399u", "c48"},
    {"\x1b[57408;5u", "c57"},
    {"\x1b[57409u", "c46"},
    {"\x1b[57410;5u", "e149"},
    {"\x1b[57411;5u", "e150"},
    {"\x1b[57412;3u", "e74"},
    {"\x1b[57413;3u", "e78"},
    {"\x1b[57414u", "c13"},
    {"\x1b[57415u", "c61"},
    {"\x1b[57416u", "c44"},
    {"\x1b[57417u", "e75"},
    {"\x1b[57417;5u", "e115"},
    {"\x1b[57420;5u", "e145"},
    {"\x1b[57425;3u", "e162"},
    {"\x1b[57426;5u", "e147"},
    {"\x1b[57427u", "e76"},
    {"\x1b[57427~", "e76"},
    {"\x1b[57441u", ""},     // a modifier key alone
    {"\x1b[97;69u", "c1"},   // Ctrl+a with Caps Lock
    {"\x1b[97;133u", "c1"},  // and with Num Lock
    // Mouse reports: SGR, and the old three-byte form.
    {"\x1b[<0;10;5M", "mL+9,4"},
    {"\x1b[<0;10;5m", "mL-9,4"},
    {"\x1b[<2;3;4M", "mR+2,3"},
    {"\x1b[<1;3;4M", "mM+2,3"},
    {"\x1b[<16;3;4M", "mL+2,3"},  // with Ctrl
    {"\x1b[<32;3;4M", "mL*2,3"},
    {"\x1b[<64;1;1M", "mU+0,0"},
    {"\x1b[<65;80;25M", "mD+79,24"},
    {"\x1b[<66;1;1M", "mO+0,0"},
    {"\x1b[<0;10;5Mx", "mL+9,4 c120"},
    {"\x1b[<0;0;5M", ""},
    {"\x1b[<0;10M", ""},
    {"\x1b[M !!", "mL+0,0"},
    {"\x1b[M#*$", "mO-9,3"},
    {"\x1b[Ma!!", "mD+0,0"},
    // APC strings (replies of the kitty graphics protocol) are no keys.
    {"\x1b_Gi=31;OK\x1b\\", ""},
    {"\x1b_Gi=31;OK\x1b\\a", "c97"},
    {"\x1b_Gi=31;EINVAL\ab", "c98"},
    {"\x1b_Gi=31", ""},
    // Sequences that are no key are dropped whole, and what follows them stays.
    {"\x1b[I", ""},      // focus in
    {"\x1b[?1;2c", ""},  // device attributes
    {"\x1b[99~", ""},
    {"\x1b[1;5Xq", "c113"},
    {"\x1b[200~x", "c120"},
    {"\x1b[1 q", ""},       // with an intermediate byte
    {"\x1b[12\x01", "c1"},  // broken off by a control byte
    // Runs of keys.
    {"\x1bOP\x1b[A\x1b"
     "a",
     "e59 e72 e30"},
    {"ab\x1b[24;3~\r", "c97 c98 e140 c13"},
};

TEST(TerminalKeyDecoder, DecodesByteSequencesToPcCodes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.keys) << "input: " << Printable(c.bytes);
  }
}

// Input that may be the start of a longer key waits for more while bytes may follow.
TEST(TerminalKeyDecoder, WaitsForTheRestOfASequence) {
  constexpr std::string_view kPrefixes[] = {
      "",       "\x1b",     "\x1b[",        "\x1b[1",           "\x1b[1;",    "\x1b[1;5",
      "\x1bO",  "\x1bO5",   "\x1b\x1b",     "\x1b\x1b[",        "\x1b\x1bO1", "\x1b[[",
      "\xc3",   "\xe2\x82", "\x1b\xc3",     "\x1b[27;5;9",      "\x1b[23",    "\x1b[<0;10",
      "\x1b[M", "\x1b[M !", "\x1b_Gi=1;OK", "\x1b_Gi=1;OK\x1b",
  };
  for (std::string_view prefix : kPrefixes) {
    EXPECT_EQ(DecodeKey(prefix, true).kind, Kind::kNeedMore) << "input: " << Printable(prefix);
  }
}

// Bytes that can no longer become a UTF-8 character are not waited for: the first is
// taken as Latin-1 at once.
TEST(TerminalKeyDecoder, DoesNotWaitForACharacterThatCannotBe) {
  for (std::string_view bytes : {"\xe0\x80", "\xed\xa0", "\xf0\x8f", "\xf4\x90"}) {
    const DecodedKey decoded = DecodeKey(bytes, true);
    EXPECT_NE(decoded.kind, Kind::kNeedMore) << "input: " << Printable(bytes);
    EXPECT_EQ(decoded.length, 1u) << "input: " << Printable(bytes);
  }
  EXPECT_EQ(DecodeKey("\xed\xa0", true).key.code, 0xA1);  // í
  EXPECT_EQ(DecodeKey("\x1b\xf4\x90", true).kind, Kind::kIgnored);
}

TEST(TerminalKeyDecoder, TakesOnlyTheBytesOfTheFirstKey) {
  const DecodedKey decoded = DecodeKey("\x1b[1;5Dxyz", true);
  EXPECT_EQ(decoded.kind, Kind::kKey);
  EXPECT_EQ(decoded.length, 6u);
  // With more bytes behind it, an ESC that starts no sequence is Escape at once.
  const DecodedKey escape = DecodeKey(
      "\x1b\x1b"
      "b",
      true);
  EXPECT_EQ(escape.kind, Kind::kKey);
  EXPECT_EQ(escape.length, 1u);
  EXPECT_EQ(escape.key.code, 27);
}

// A sequence that never ends is noise: it is dropped, not waited for.
TEST(TerminalKeyDecoder, DropsAnEndlessSequence) {
  const std::string endless = "\x1b[" + std::string(100, '1');
  const DecodedKey decoded = DecodeKey(endless, true);
  EXPECT_EQ(decoded.kind, Kind::kIgnored);
  EXPECT_GT(decoded.length, 2u);
}

// The Linux console sends its cursor and function keys without modifiers; the held
// ones, read from the console, are added to them and to nothing else.
TEST(TerminalKeyDecoder, AddsTheConsolesHeldModifiersToSequenceKeys) {
  constexpr uint8_t kShift = 1, kAltGr = 2, kCtrl = 4, kAlt = 8;
  struct ConsoleCase {
    std::string_view bytes;
    uint8_t held;
    std::string_view key;
  };
  constexpr ConsoleCase kConsoleCases[] = {
      {"\x1b[[A", 0, "e59"},
      {"\x1b[[A", kCtrl, "e94"},
      {"\x1b[24~", kCtrl, "e138"},
      {"\x1b[D", kCtrl, "e115"},
      {"\x1b[B", kCtrl, "e145"},
      {"\x1b[2~", kCtrl, "e146"},
      {"\x1b[3~", kAlt, "e163"},
      {"\x1b[2~", kAlt | kCtrl, "e162"},  // Alt wins
      {"\x1b[17~", kAlt, "e109"},
      {"\x1b[23~", 0, "e133"},
      {"\x1b[23~", kShift, "e84"},  // the console's Shift+F1 is its F11
      {"\x1b[24~", kShift, "e85"},
      {"\x1b[23~", kCtrl, "e137"},
      {"\x1b[25~", kShift, "e86"},  // already Shift+F3
      {"\x1b[25~", kShift | kCtrl, "e96"},
      {"\x1b[5~", kShift, "e73"},
      {"\x1b[A", kAltGr, "e72"},
      {"a", kCtrl, "c97"},  // characters carry their own modifiers
      {"\r", kAlt, "c13"},
  };
  for (const ConsoleCase& c : kConsoleCases) {
    const DecodedKey decoded = WithConsoleModifiers(DecodeKey(c.bytes, false), c.held);
    EXPECT_EQ(Describe(decoded), c.key)
        << "input: " << Printable(c.bytes) << " held: " << static_cast<int>(c.held);
  }
}

// Tab once, twice or three times before a key adds Shift, Ctrl or Alt; four Tabs are a
// Tab.
TEST(TerminalKeyDecoder, TabPrefixAddsShiftCtrlOrAlt) {
  constexpr Case kPrefixCases[] = {
      {"\t\x1bOP", "e84"},
      {"\t\t\x1bOP", "e94"},
      {"\t\t\t\x1bOP", "e104"},
      {"\t\t\t\x1b[24~", "e140"},
      {"\t\t\t\x1b[2~", "e162"},
      {"\t\t\x1b[C", "e116"},
      {"\t\x1b[1;5D", "e115"},  // Shift and Ctrl: Ctrl wins
      {"\t\t\t]", "e27"},
      {"\t\t\t\x1b", "e1"},
      {"\t\t\r", "c10"},
      {"\ta", "c65"},
      {"\t\ta", "c1"},
      {"\t\t\ta", "e30"},
      {"\t1", "c49"},  // no Shift code: the key itself
      {"\t\xc3\xb8", "c155"},
      {"\t\t\t\t", "c9"},
      {"\t\t\t\t\x1bOP", "c9 e59"},
      {"\t\t\t\t\t\x1bOP", "c9 e84"},
      {"\x1b[Z\x1bOP", "e15 e59"},  // Shift+Tab is no prefix
      {"\x1bOP\x1bOP", "e59 e59"},
  };
  for (const Case& c : kPrefixCases) {
    TabPrefix prefix;
    std::string keys;
    for (std::string_view bytes = c.bytes; !bytes.empty();) {
      const DecodedKey decoded = DecodeKey(bytes, false);
      ASSERT_GT(decoded.length, 0u) << "input: " << Printable(c.bytes);
      bytes.remove_prefix(decoded.length);
      if (decoded.kind != Kind::kKey) continue;
      if (const auto key = ThroughTabPrefix(prefix, decoded)) {
        if (!keys.empty()) keys += ' ';
        keys += (key->extended ? "e" : "c") + std::to_string(key->code);
      }
    }
    EXPECT_EQ(keys, c.keys) << "input: " << Printable(c.bytes);
    EXPECT_EQ(prefix.tabs, 0) << "input: " << Printable(c.bytes);
  }
}

TEST(TerminalKeyDecoder, EscapeWaitFollowsEscdelay) {
  const std::vector<std::pair<const char*, int>> cases = {
      {nullptr, 100}, {"", 100},    {"25", 25},  {"0", 0},
      {"1000", 1000}, {"abc", 100}, {"-5", 100}, {"300ms", 100},
  };
  for (const auto& [escdelay, wait_ms] : cases) {
    EXPECT_EQ(EscapeWaitMs(escdelay), wait_ms) << (escdelay != nullptr ? escdelay : "(unset)");
  }
}

// Whatever the terminal sends, decoding always moves on: a key or a drop takes at
// least one byte and no more than there are, and quiet input never waits.
TEST(TerminalKeyDecoder, AlwaysTakesBytesFromAnyInput) {
  std::mt19937 random(865);
  const std::string alphabet =
      "\x1b[O;0123456789~ABCDEFHPQRSZu^$<?:_Mabcd@\a\\\x7f\r\t\xc3\xb8\xe2\x80";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                 : alphabet[random() % alphabet.size()];
    }
    for (const bool more_may_follow : {true, false}) {
      const DecodedKey decoded = DecodeKey(bytes, more_may_follow);
      if (decoded.kind == Kind::kNeedMore) {
        EXPECT_TRUE(more_may_follow) << "input: " << Printable(bytes);
        continue;
      }
      EXPECT_GE(decoded.length, 1u) << "input: " << Printable(bytes);
      EXPECT_LE(decoded.length, bytes.size()) << "input: " << Printable(bytes);
      if (decoded.kind == Kind::kKey && !decoded.key.extended) {
        EXPECT_NE(decoded.key.code, 0) << "input: " << Printable(bytes);
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet::terminal
