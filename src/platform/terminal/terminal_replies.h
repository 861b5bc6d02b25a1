#pragma once
// What the terminal can do beyond its terminfo description, asked at the start: the
// kitty keyboard protocol (its flags query), the kitty graphics protocol (a query
// action), the size of a cell in pixels, and the primary device attributes, which
// every terminal answers and which come last, so that their answer ends the waiting
// (a terminal that knows none of the other queries just stays silent on them).
// Replies are outside input: they are parsed strictly, and only the facts below are
// taken from them.

#include <optional>
#include <string>
#include <string_view>

namespace sonoflet::terminal {

struct CellSizePixels {
  int width = 0;
  int height = 0;
  bool operator==(const CellSizePixels&) const = default;
};

struct TerminalReplies {
  bool complete = false;        // the device attributes came: every reply is in
  bool kitty_keyboard = false;  // it told its keyboard flags
  bool kitty_graphics = false;  // it loaded the query's image
  bool sixel = false;           // its device attributes include sixel graphics (4)
  std::optional<CellSizePixels> cell_size;
};

// The queries, the device attributes last. `ask_graphics` false leaves the graphics
// query out (a terminal that shows an APC string as text, such as the Linux console).
std::string StartupQueries(bool ask_graphics);

// Takes the replies out of `input` (the bytes read since the queries) into `replies`,
// and leaves the bytes of keys typed meanwhile in `input`, in their order. With
// `more_may_follow`, bytes that may be the start of a reply or a key stay there to
// wait for the rest.
void TakeReplies(std::string& input, TerminalReplies& replies, bool more_may_follow);

}  // namespace sonoflet::terminal
