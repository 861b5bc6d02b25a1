#include "platform/terminal/terminal_replies.h"

#include <vector>

#include "platform/terminal/key_decoder.h"

namespace sonoflet::terminal {
namespace {

constexpr std::string_view kGraphicsQueryId = "31";
// A cell of more pixels than this is no cell size a terminal could have.
constexpr int kLargestCellPixels = 1000;
// Reply strings longer than this are not replies to these queries.
constexpr std::size_t kLongestReply = 256;

// The decimal numbers of "n;n;..." (an empty one is 0, as kitty ends its device
// attributes with ";"), or nothing when the text is empty or anything else.
std::optional<std::vector<int>> Numbers(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<int> numbers;
  int value = 0;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(value);
      value = 0;
    } else if (c >= '0' && c <= '9') {
      if (value > 100000) return std::nullopt;
      value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  numbers.push_back(value);
  return numbers;
}

// The reply at the start of `bytes`, taken into `replies`: its length, 0 when the bytes
// are no reply, or nothing when they may become one.
std::optional<std::size_t> TakeReply(std::string_view bytes, TerminalReplies& replies,
                                     bool more_may_follow) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') {
    return bytes.size() == 1 && bytes[0] == '\x1b' && more_may_follow
               ? std::nullopt
               : std::optional<std::size_t>(0);
  }
  if (bytes[1] == '[') {
    std::size_t end = 2;
    while (end < bytes.size() && end < kLongestReply &&
           ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';' || bytes[end] == '?')) {
      ++end;
    }
    if (end >= bytes.size()) {
      return more_may_follow && end < kLongestReply ? std::nullopt : std::optional<std::size_t>(0);
    }
    const std::string_view parameters = bytes.substr(2, end - 2);
    const char final_byte = bytes[end];
    const bool private_marker = !parameters.empty() && parameters[0] == '?';
    const auto numbers = Numbers(private_marker ? parameters.substr(1) : parameters);
    if (private_marker && final_byte == 'c' && numbers) {  // device attributes
      // The first number is the terminal's class, the attributes follow it.
      for (std::size_t i = 1; i < numbers->size(); ++i) {
        if ((*numbers)[i] == 4) replies.sixel = true;
      }
      replies.complete = true;
      return end + 1;
    }
    if (private_marker && final_byte == 'u' && numbers && numbers->size() == 1) {
      replies.kitty_keyboard = true;
      return end + 1;
    }
    if (!private_marker && final_byte == 't' && numbers && numbers->size() == 3 &&
        (*numbers)[0] == 6) {
      const int height = (*numbers)[1];
      const int width = (*numbers)[2];
      if (width > 0 && height > 0 && width <= kLargestCellPixels && height <= kLargestCellPixels) {
        replies.cell_size = CellSizePixels{width, height};
      }
      return end + 1;
    }
    return 0;
  }
  if (bytes[1] == '_') {  // "ESC _ G i=31;OK ESC \"
    const std::size_t terminator = bytes.find("\x1b\\");
    if (terminator == std::string_view::npos) {
      return more_may_follow && bytes.size() < kLongestReply ? std::nullopt
                                                             : std::optional<std::size_t>(0);
    }
    const std::string_view body = bytes.substr(2, terminator - 2);
    const std::string expected = "Gi=" + std::string(kGraphicsQueryId) + ";OK";
    if (body == expected) replies.kitty_graphics = true;
    return body.starts_with("G") ? std::optional<std::size_t>(terminator + 2)
                                 : std::optional<std::size_t>(0);
  }
  return 0;
}

}  // namespace

std::string StartupQueries(bool ask_graphics) {
  std::string queries = "\x1b[?u";
  if (ask_graphics) {
    // A 1x1 RGB image to load and not keep.
    queries += "\x1b_Gi=" + std::string(kGraphicsQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  }
  queries += "\x1b[16t";
  queries += "\x1b[c";
  return queries;
}

void TakeReplies(std::string& input, TerminalReplies& replies, bool more_may_follow) {
  std::string kept;
  std::string_view rest = input;
  while (!rest.empty() && !replies.complete) {
    const auto reply = TakeReply(rest, replies, more_may_follow);
    if (!reply) break;
    if (*reply > 0) {
      rest.remove_prefix(*reply);
      continue;
    }
    // A key typed meanwhile: its bytes stay for the keyboard, whole.
    const DecodedKey key = DecodeKey(rest, more_may_follow);
    if (key.kind == DecodedKey::Kind::kNeedMore) break;
    kept.append(rest.substr(0, key.length));
    rest.remove_prefix(key.length);
  }
  kept.append(rest);
  input = std::move(kept);
}

}  // namespace sonoflet::terminal
