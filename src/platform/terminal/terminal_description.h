#pragma once
// The terminal's terminfo description (of TERM), read once at the start: the strings
// the painter writes and the facts the front end needs. This file alone includes
// <term.h>, which defines a macro for every capability name.

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_paint.h"

namespace sonoflet::terminal {

struct TerminalDescription {
  TerminalCapabilities capabilities;
  std::string enter_screen;  // to the alternate screen, where the terminal has one
  std::string leave_screen;
  bool HasAlternateScreen() const { return !enter_screen.empty(); }
};

// The description of TERM for the terminal on standard output, its colours as deep as
// it shows them (24-bit where `colorterm`, the COLORTERM variable, says "truecolor" or
// "24bit" and the description has colours at all); glyphs are written as UTF-8 when
// `utf8`, else in the locale's character set. Nothing, with `error` set, for a TERM
// without a description or for a terminal that cannot move its cursor (TERM=dumb).
std::optional<TerminalDescription> ReadTerminalDescription(const char* colorterm, bool utf8,
                                                           std::string& error);

// Whether the locale's character set has a code for `glyph`; where it has none, the
// painter's locale glyphs write '?'.
bool ShowableInLocale(char32_t glyph);

// A terminfo string without its delays ("$<5>", "$<2*/>"), which only a real VT100
// needs and which would otherwise be written as they stand.
std::string WithoutDelays(std::string_view capability);

}  // namespace sonoflet::terminal
