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

// Keys written the way the program reads them: "c65" a character code, "e59" an
// extended code.
std::string Describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    if (!text.empty()) text += ' ';
    text += (key.extended ? "e" : "c") + std::to_string(key.code);
  }
  return text;
}

// Decodes all of `bytes` as input that has gone quiet.
std::vector<Key> DecodeAll(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    const DecodedKey decoded = DecodeKey(bytes, false);
    EXPECT_NE(decoded.kind, Kind::kNeedMore);
    EXPECT_GT(decoded.length, 0u);
    if (decoded.length == 0) break;
    if (decoded.kind == Kind::kKey) keys.push_back(decoded.key);
    bytes.remove_prefix(decoded.length);
  }
  return keys;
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
    {"\x1bOd", ""},          // rxvt's own Ctrl+Left form is not a key here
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
    // Sequences that are no key are dropped whole, and what follows them stays.
    {"\x1b[I", ""},         // focus in
    {"\x1b[<0;10;5M", ""},  // mouse
    {"\x1b[?1;2c", ""},     // device attributes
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
    EXPECT_EQ(Describe(DecodeAll(c.bytes)), c.keys) << "input: " << Printable(c.bytes);
  }
}

// Input that may be the start of a longer key waits for more while bytes may follow.
TEST(TerminalKeyDecoder, WaitsForTheRestOfASequence) {
  constexpr std::string_view kPrefixes[] = {
      "",      "\x1b",     "\x1b[",    "\x1b[1",      "\x1b[1;",    "\x1b[1;5",
      "\x1bO", "\x1bO5",   "\x1b\x1b", "\x1b\x1b[",   "\x1b\x1bO1", "\x1b[[",
      "\xc3",  "\xe2\x82", "\x1b\xc3", "\x1b[27;5;9",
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

// Whatever the terminal sends, decoding always moves on: a key or a drop takes at
// least one byte and no more than there are, and quiet input never waits.
TEST(TerminalKeyDecoder, AlwaysTakesBytesFromAnyInput) {
  std::mt19937 random(865);
  const std::string alphabet = "\x1b[O;0123456789~ABCDEFHPQRSZu^$<?:\x7f\r\t\xc3\xb8\xe2\x80";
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
