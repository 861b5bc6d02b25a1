/*
 * Checks the key script language by parsing short scripts and comparing what comes out. A script
 * becomes one flat list of ScriptItem in script order, with repeats already expanded: an item for
 * each code byte, mouse event or dump. Tests about keys reduce that list to its bytes with Codes,
 * while those about dumps and mouse events look at the items themselves. Malformed or oversized
 * scripts must give a ScriptError instead of a list.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/key_codes.h"

namespace sonoflet {
namespace {

std::vector<uint8_t> Codes(std::string_view script) {
  auto parsed = ParseKeyScript(script);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    ADD_FAILURE() << "script '" << script << "': " << error->message;
    // An empty result alone would pass where no codes are expected, as for an empty script; the
    // ADD_FAILURE above makes the test fail there too.
    return {};
  }
  std::vector<uint8_t> codes;
  for (const auto& item : std::get<std::vector<ScriptItem>>(parsed)) {
    // Dumps and mouse events are skipped without a failure, so a test of their place or number
    // cannot use this function.
    if (item.kind == ScriptItem::Kind::kCode) codes.push_back(item.code);
  }
  return codes;
}

// Every key and combination of the program's key tables, with the codes it delivers.
TEST(KeyNames, DeliverThePcCodesOfTheKeyTables) {
  // A key with a character of its own gives one byte, and so does C-A; the others give 0 and then
  // a second code, as F1 gives 0, 59. Names may share codes: PgUp, C-KP- and A-PgUp all deliver 0,
  // 73.
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"Esc", {27}},        {"Enter", {13}},       {"Space", {32}},       {"Bksp", {8}},
      {"Tab", {9}},         {"F1", {0, 59}},       {"F10", {0, 68}},      {"F11", {0, 133}},
      {"F12", {0, 134}},    {"S-F1", {0, 84}},     {"S-F10", {0, 93}},    {"S-F11", {0, 135}},
      {"S-F12", {0, 136}},  {"C-F1", {0, 94}},     {"C-F10", {0, 103}},   {"C-F11", {0, 137}},
      {"C-F12", {0, 138}},  {"A-F1", {0, 104}},    {"A-F10", {0, 113}},   {"A-F11", {0, 139}},
      {"A-F12", {0, 140}},  {"Home", {0, 71}},     {"Up", {0, 72}},       {"PgUp", {0, 73}},
      {"Left", {0, 75}},    {"KP5", {0, 76}},      {"Right", {0, 77}},    {"End", {0, 79}},
      {"Down", {0, 80}},    {"PgDn", {0, 81}},     {"Ins", {0, 82}},      {"Del", {0, 83}},
      {"C-Left", {0, 115}}, {"C-Right", {0, 116}}, {"C-Up", {0, 141}},    {"C-Down", {0, 145}},
      {"C-Ins", {0, 146}},  {"C-Del", {0, 147}},   {"C-Tab", {0, 148}},   {"C-KP5", {0, 143}},
      {"C-KP+", {0, 144}},  {"C-KP-", {0, 73}},    {"A-Esc", {0, 1}},     {"A-Bksp", {0, 14}},
      {"A-Tab", {0, 165}},  {"A-[", {0, 26}},      {"A-]", {0, 27}},      {"A-Enter", {0, 28}},
      {"A-;", {0, 39}},     {"A-'", {0, 40}},      {"A-`", {0, 41}},      {"A-\\", {0, 43}},
      {"A-,", {0, 51}},     {"A-.", {0, 52}},      {"A-/", {0, 53}},      {"A-KP*", {0, 55}},
      {"A-Home", {0, 151}}, {"A-Up", {0, 152}},    {"A-PgUp", {0, 73}},   {"A-KP-", {0, 74}},
      {"A-Left", {0, 155}}, {"A-KP5", {0, 156}},   {"A-Right", {0, 157}}, {"A-KP+", {0, 78}},
      {"A-End", {0, 159}},  {"A-Down", {0, 160}},  {"A-PgDn", {0, 81}},   {"A-Ins", {0, 162}},
      {"A-Del", {0, 163}},  {"A-D", {0, 32}},      {"C-A", {1}},
  };
  for (const auto& [name, codes] : cases) EXPECT_EQ(Codes(name), codes) << name;
}

TEST(KeyScript, ReadsTextCodesRepeatsAndComments) {
  EXPECT_EQ(Codes("\"ab c\" Enter"), (std::vector<uint8_t>{'a', 'b', ' ', 'c', 13}));
  EXPECT_EQ(Codes("\"say \\\"hi\\\" \\\\\""),
            (std::vector<uint8_t>{'s', 'a', 'y', ' ', '"', 'h', 'i', '"', ' ', '\\'}));
  // Each of these letters takes two bytes in UTF-8 but must come out as a single code page 865
  // code.
  EXPECT_EQ(Codes("\"æøåÆØÅ\""), (std::vector<uint8_t>{0x91, 0x9B, 0x86, 0x92, 0x9D, 0x8F}));
  EXPECT_EQ(Codes("#65 #0,59"), (std::vector<uint8_t>{65, 0, 59}));
  // A repeat applies to the whole key, so F1*2 is 0, 59, 0, 59 and the pairs stay together.
  EXPECT_EQ(Codes("Enter*3 F1*2"), (std::vector<uint8_t>{13, 13, 13, 0, 59, 0, 59}));
  EXPECT_EQ(Codes("\"ab\"*2"), (std::vector<uint8_t>{'a', 'b', 'a', 'b'}));
  EXPECT_EQ(Codes("Esc ; the rest \"is\" a comment\nEnter"), (std::vector<uint8_t>{27, 13}));
  EXPECT_EQ(Codes("\"a;b\""), (std::vector<uint8_t>{'a', ';', 'b'}));
  EXPECT_EQ(Codes("\"\""), std::vector<uint8_t>{});
  EXPECT_EQ(Codes(""), std::vector<uint8_t>{});
}

TEST(KeyScript, KeepsDumpsInTheirPlace) {
  auto parsed = ParseKeyScript("F1 @shot=a.png Enter @text=b.txt");
  const auto& items = std::get<std::vector<ScriptItem>>(parsed);
  // F1 takes two items, one per code, which puts the shot at index 2, Enter at 3 and the text dump
  // at 4.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2].kind, ScriptItem::Kind::kShot);
  EXPECT_EQ(items[2].path, "a.png");
  EXPECT_EQ(items[4].kind, ScriptItem::Kind::kTextDump);
  EXPECT_EQ(items[4].path, "b.txt");
}

TEST(KeyScript, ReadsMouseEvents) {
  auto parsed = ParseKeyScript("@click=12,345 WheelUp Enter WheelDown*2 @click=0,0");
  const auto& items = std::get<std::vector<ScriptItem>>(parsed);
  // This must be an ASSERT: the loop below runs over items but also indexes expected, which has
  // six rows.
  ASSERT_EQ(items.size(), 6u);
  using Action = MouseEvent::Action;
  const std::vector<std::tuple<ScriptItem::Kind, Action, int, int>> expected = {
      {ScriptItem::Kind::kMouse, Action::kClick, 12, 345},
      {ScriptItem::Kind::kMouse, Action::kWheelUp, 0, 0},
      {ScriptItem::Kind::kCode, Action::kClick, 0, 0},
      {ScriptItem::Kind::kMouse, Action::kWheelDown, 0, 0},
      {ScriptItem::Kind::kMouse, Action::kWheelDown, 0, 0},
      {ScriptItem::Kind::kMouse, Action::kClick, 0, 0},
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [kind, action, x, y] = expected[i];
    EXPECT_EQ(items[i].kind, kind) << i;
    // For Enter only the kind is compared; the action and position in its row are fillers.
    if (kind != ScriptItem::Kind::kMouse) continue;
    EXPECT_EQ(items[i].mouse.action, action) << i;
    EXPECT_EQ(items[i].mouse.x, x) << i;
    EXPECT_EQ(items[i].mouse.y, y) << i;
  }
}

TEST(KeyScript, RefusesMalformedScriptsWithAMessage) {
  // Many of these are near misses: KP+ lacks the C- or A- it has in the key table, F01 has a
  // leading zero, \n is no escape in quoted text, and a click takes exactly two numbers, of which
  // 10000 is already too large.
  for (const char* bad : {"F13",         "Foo",      "\"open",     "#256",         "#0,300",
                          "#x",          "Enter*x",  "C-Home2",    "@shot=",       "\"a\"b",
                          "\"\\n\"",     "S-Left",   "F01",        "C-1",          "KP+",
                          "@click=",     "@click=5", "@click=a,b", "@click=1,2,3", "@click=10000,1",
                          "@click=-1,2", "Wheel",    "WheelLeft"}) {
    auto parsed = ParseKeyScript(bad);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << bad;
    EXPECT_FALSE(std::get<ScriptError>(parsed).message.empty());
  }
}

// Repeat counts may not make a short script stand for more keys than memory holds.
TEST(KeyScript, StandsForAtMostItsLimitOfKeys) {
  // The limit counts codes, not key presses: F1*5 is 5 x 2 = 10 and just fits, one Esc more makes
  // 11, and "abc"*4 makes 12.
  EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(ParseKeyScript("F1*5", 10)));
  EXPECT_TRUE(std::holds_alternative<ScriptError>(ParseKeyScript("F1*5 Esc", 10)));
  EXPECT_TRUE(std::holds_alternative<ScriptError>(ParseKeyScript("\"abc\"*4", 10)));
  std::string many;
  // The 17 repeats add up to 17,000,000 codes, which must exceed the default limit, as none is
  // passed here.
  for (int i = 0; i < 17; ++i) many += "Space*1000000 ";
  const auto parsed = ParseKeyScript(many);
  ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
  // The wording shows that the script was refused for its size and not for its syntax.
  EXPECT_NE(std::get<ScriptError>(parsed).message.find("more than"), std::string::npos);
}

}  // namespace
}  // namespace sonoflet
