/*
 * Turns the terminfo entry of TERM into the strings and facts a painter needs. The helpers query
 * whichever entry setupterm has loaded, so ReadTerminalDescription loads it first and rejects a
 * terminal that cannot place its cursor before it reads the rest. An absent capability becomes an
 * empty string, false or 0, and fallbacks are chosen from that. Cursor moves are formatted later,
 * on demand, while colour strings are formatted once here.
 */
#include "platform/terminal/terminal_description.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cwchar>

#include "base/codepage.h"

namespace sonoflet::terminal {
namespace {

// tigetstr returns null for an absent capability and the pointer value -1 for a name that is not a
// string capability; both become an empty string, so callers only test empty().
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutDelays(value);
}

bool FlagCapability(const char* name) {
  return tigetflag(name) > 0;
}

// The negative results for an absent or non-numeric capability become 0, which fails the later
// colour comparisons.
int NumberCapability(const char* name) {
  const int value = tigetnum(name);
  return value > 0 ? value : 0;
}

// A parameterised string with its parameters put in.
std::string WithParameters(const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return {};
  // tiparm returns a buffer that it reuses, so the result is copied before the next call.
  const char* formatted = tiparm(capability.c_str(), first, second);
  return formatted != nullptr ? std::string(formatted) : std::string();
}

// The glyph's bytes in the locale's character set, or nothing where the set has none.
std::optional<std::string> InLocale(char32_t glyph) {
  // A fresh conversion state for each glyph keeps one conversion from affecting the next.
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(bytes, length);
}

void AppendInLocale(std::string& out, char32_t glyph) {
  if (const auto bytes = InLocale(glyph)) {
    out += *bytes;
  } else {
    out += '?';
  }
}

}  // namespace

bool ShowableInLocale(char32_t glyph) {
  return InLocale(glyph).has_value();
}

std::string WithoutDelays(std::string_view capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      // Without a closing '>', `inside` stays empty and the '$' is copied as ordinary text.
      const std::size_t end = capability.find('>', i + 2);
      const std::string_view inside =
          capability.substr(i + 2, end == std::string_view::npos ? 0 : end - i - 2);
      if (end != std::string_view::npos && !inside.empty() &&
          inside.find_first_not_of("0123456789.*/") == std::string_view::npos) {
        // Lands on the '>', and the loop's increment steps past it: "ab$<5>c" becomes "abc".
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

std::optional<TerminalDescription> ReadTerminalDescription(const char* colorterm, bool utf8,
                                                           std::string& error) {
  const char* type = std::getenv("TERM");
  const std::string name = type != nullptr ? type : "";
  // A description read before gives way to this one.
  if (cur_term != nullptr) del_curterm(cur_term);
  int status = 0;
  // With a status pointer setupterm returns an error; with null it would print a message and exit
  // the program.
  if (name.empty() || setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = "cannot use the terminal (TERM=" + name + "): it has no terminfo description";
    return std::nullopt;
  }
  const std::string cup = StringCapability("cup");
  if (cup.empty() || FlagCapability("hc") || FlagCapability("gn")) {
    del_curterm(cur_term);
    error = "the terminal (TERM=" + name +
            ") cannot move its cursor; sonoflet needs one that can, such as xterm "
            "(--ui=headless runs without a terminal)";
    return std::nullopt;
  }

  TerminalDescription description;
  description.enter_screen = StringCapability("smcup");
  description.leave_screen = StringCapability("rmcup");
  const int colours = NumberCapability("colors");

  TerminalCapabilities& terminal = description.capabilities;
  terminal.clear = StringCapability("clear");
  if (terminal.clear.empty()) {
    // Homes the cursor first, because "ed" clears only from the cursor to the end of the screen.
    terminal.clear = WithParameters(cup, 0, 0) + StringCapability("ed");
  }
  terminal.reset = StringCapability("sgr0");
  terminal.bold = StringCapability("bold");
  terminal.blink = StringCapability("blink");
  terminal.reverse = StringCapability("rev");
  terminal.show_cursor = StringCapability("cnorm");
  terminal.hide_cursor = StringCapability("civis");
  // Automatic margins without the "xenl" delayed wrap move on as soon as the last column is
  // written, which scrolls in the bottom right cell.
  terminal.last_cell_scrolls = FlagCapability("am") && !FlagCapability("xenl");
  // Captures `cup` by value, since the function outlives this call.
  terminal.move_cursor = [cup](int row, int column) { return WithParameters(cup, row, column); };
  if (utf8) {
    terminal.append_glyph = [](std::string& out, char32_t glyph) { AppendUtf8(out, glyph); };
  } else {
    terminal.append_glyph = AppendInLocale;
  }

  const std::string setaf = StringCapability("setaf");
  const std::string setab = StringCapability("setab");
  const std::string_view depth = colorterm != nullptr ? colorterm : "";
  if (setaf.empty() || setab.empty() || colours < 8) {
    terminal.colours = ColourDepth::kNone;
  } else if (depth == "truecolor" || depth == "24bit") {
    terminal.colours = ColourDepth::kDirect;
  } else {
    // A terminal with 256 colours gets kSixteen, and one with 8 to 15 gets kEight.
    terminal.colours = colours >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
  }
  // Direct colour fills 16 palette entries too; without colours the loop below leaves them
  // untouched.
  const int palette = terminal.colours == ColourDepth::kEight ? 8 : 16;
  for (int n = 0; n < palette && terminal.colours != ColourDepth::kNone; ++n) {
    terminal.foreground[static_cast<std::size_t>(n)] = WithParameters(setaf, n);
    terminal.background[static_cast<std::size_t>(n)] = WithParameters(setab, n);
  }
  // The description stays loaded: moving the cursor fills in its cup string.
  return description;
}

}  // namespace sonoflet::terminal
