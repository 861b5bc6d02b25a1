/*
 * Checks how a terminal's installed description becomes usable capabilities: delay marks are cut
 * from the strings, and TERM together with a COLORTERM value settles the colour depth. The second
 * test changes the process's own environment, setting TERM before each read and restoring it after
 * the last case.
 */
#include "platform/terminal/terminal_description.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sonoflet::terminal {
namespace {

TEST(TerminalDescription, DelaysAreLeftOut) {
  // A delay needs a number between "$<" and ">", with "*" and "/" allowed after it; anything else
  // that starts with a dollar sign stays as text.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"a$<2*/>b$<1.5>c", "abc"},
      {"$<x>", "$<x>"},
      {"$5", "$5"},
      {"$<", "$<"},
      {"$<>", "$<>"},
  };
  for (const auto& [capability, without] : cases) EXPECT_EQ(WithoutDelays(capability), without);
}

// The installed descriptions of a few terminals, as the front end takes them.
TEST(TerminalDescription, ReadsTheDescriptionOfTerm) {
  struct Case {
    const char* term;
    const char* colorterm;
    bool usable;
    ColourDepth colours;
    bool alternate_screen;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, true, ColourDepth::kSixteen, true},
      {"xterm-256color", "truecolor", true, ColourDepth::kDirect, true},
      {"xterm-256color", "24bit", true, ColourDepth::kDirect, true},
      {"linux", nullptr, true, ColourDepth::kEight, false},
      {"vt100", "truecolor", true, ColourDepth::kNone, false},
      {"dumb", nullptr, false, ColourDepth::kNone, false},
      {"no-such-terminal", nullptr, false, ColourDepth::kNone, false},
  };
  const char* saved = std::getenv("TERM");
  // Copied before the loop, because setenv may invalidate the string that getenv returned;
  // afterwards the pointer only tells whether TERM was set.
  const std::string saved_term = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    std::string error;
    const auto description = ReadTerminalDescription(c.colorterm, true, error);
    ASSERT_EQ(description.has_value(), c.usable) << c.term << ": " << error;
    if (!description) {
      EXPECT_NE(error.find(std::string("TERM=") + c.term), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(description->capabilities.colours, c.colours) << c.term;
    EXPECT_EQ(description->HasAlternateScreen(), c.alternate_screen) << c.term;
    // Positions are given from 0 but sent from 1, so row 2, column 9 becomes "3;10".
    EXPECT_EQ(description->capabilities.move_cursor(2, 9), "\x1b[3;10H") << c.term;
    EXPECT_EQ(description->capabilities.clear.find("$<"), std::string::npos) << c.term;
  }
  if (saved != nullptr) {
    setenv("TERM", saved_term.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

}  // namespace
}  // namespace sonoflet::terminal
