/*
 * Checks how a terminal's answers to the start-up queries are separated from typed keys.
 * TakeReplies removes the replies it knows from the input, notes their facts and leaves other
 * bytes in order. The device attributes are asked for last, so their reply marks the set as
 * complete. Facts add up in one TerminalReplies over several calls.
 */
#include "platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace sonoflet::terminal {
namespace {

struct Case {
  std::string_view what;
  std::string_view bytes;
  bool complete;
  bool kitty_keyboard;
  bool kitty_graphics;
  bool sixel;
  // Width first, although the reply gives the height first: "6;13;6t" is a cell 6 wide and 13
  // high.
  std::optional<CellSizePixels> cell_size;
  std::string_view left;  // the bytes left for the keyboard
};

// Replies of real terminals to the start-up queries, with keys typed among them.
TEST(TerminalReplies, TakesTheFactsOutOfTheReplies) {
  // Sixel is a 4 among the device attributes, but not in first place, where the number is the
  // terminal's class: "?62;4c" has it, "?4;2c" does not. A refused image or an impossible cell
  // size is still taken out of the input, just without setting a fact.
  constexpr Case kCases[] = {
      {"xterm -ti vt340", "\x1b[6;13;6t\x1b[?63;1;2;4;6;9;15;22c", true, false, false, true,
       CellSizePixels{6, 13}, ""},
      {"kitty", "\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[6;40;20t\x1b[?62;c", true, true, true, false,
       CellSizePixels{20, 40}, ""},
      {"kitty refusing the image", "\x1b[?0u\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c", true, true,
       false, false, std::nullopt, ""},
      {"the Linux console", "\x1b[?6c", true, false, false, false, std::nullopt, ""},
      {"tmux", "\x1b[?1;2c", true, false, false, false, std::nullopt, ""},
      {"a class-4 look-alike", "\x1b[?4;2c", true, false, false, false, std::nullopt, ""},
      {"keys before and after", "ab\x1b[A\x1b[?62;4cxy", true, false, false, true, std::nullopt,
       "ab\x1b[Axy"},
      {"a key between replies", "\x1b[?1u\x1bOP\x1b[?62c", true, true, false, false, std::nullopt,
       "\x1bOP"},
      {"an absurd cell", "\x1b[6;0;8t\x1b[6;99999;8t\x1b[?62c", true, false, false, false,
       std::nullopt, ""},
      {"not there yet", "\x1b[?62;4", false, false, false, false, std::nullopt, "\x1b[?62;4"},
      {"a foreign reply", "\x1b[?1;2$y\x1b[?62c", true, false, false, false, std::nullopt,
       "\x1b[?1;2$y"},
  };
  for (const Case& c : kCases) {
    // A copy, since TakeReplies cuts the replies out of the string it is given.
    std::string input(c.bytes);
    TerminalReplies replies;
    TakeReplies(input, replies, true);
    EXPECT_EQ(replies.complete, c.complete) << c.what;
    EXPECT_EQ(replies.kitty_keyboard, c.kitty_keyboard) << c.what;
    EXPECT_EQ(replies.kitty_graphics, c.kitty_graphics) << c.what;
    EXPECT_EQ(replies.sixel, c.sixel) << c.what;
    EXPECT_EQ(replies.cell_size, c.cell_size) << c.what;
    EXPECT_EQ(input, c.left) << c.what;
  }
}

// Replies that arrive in pieces are put together.
TEST(TerminalReplies, WaitsForTheRestOfAReply) {
  TerminalReplies replies;
  std::string input = "\x1b[?1u\x1b_Gi=31;O";
  TakeReplies(input, replies, true);
  EXPECT_TRUE(replies.kitty_keyboard);
  // The finished keyboard reply is gone, while the begun one stays whole in the input, so that
  // appending the next bytes completes it.
  EXPECT_EQ(input, "\x1b_Gi=31;O");
  input += "K\x1b\\\x1b[?6";
  TakeReplies(input, replies, true);
  EXPECT_TRUE(replies.kitty_graphics);
  EXPECT_FALSE(replies.complete);
  input += "2c";
  TakeReplies(input, replies, true);
  EXPECT_TRUE(replies.complete);
  EXPECT_EQ(input, "");
}

TEST(TerminalReplies, QueriesEndWithTheDeviceAttributes) {
  // The graphics query offers a single pixel under the number 31, which the replies above repeat.
  // Passing false leaves out this query alone.
  EXPECT_EQ(StartupQueries(true),
            "\x1b[?u\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c");
  EXPECT_EQ(StartupQueries(false), "\x1b[?u\x1b[16t\x1b[c");
}

}  // namespace
}  // namespace sonoflet::terminal
