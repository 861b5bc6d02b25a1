/*
 * A script's text becomes a flat list of items. ParseKeyScript cuts out a token, takes off a
 * repeat count, has TokenItems translate the rest and appends the result that many times. The
 * first error ends the parse and is returned in place of the list. Both functions rely on the same
 * quoting rules: the first checks the escapes, the second resolves them.
 */
#include "platform/headless/key_script.h"

#include "base/codepage.h"
#include "platform/key_table.h"

namespace sonoflet {
namespace {

constexpr std::size_t kMaxRepeat = 1000000;
constexpr unsigned kLargestPixel = 9999;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Seven digits at most keep the value within 9999999, so it cannot overflow before it is compared
// with the limit. Leading zeros count towards the seven, and signs or blanks are refused.
std::optional<unsigned> ParseNumber(std::string_view digits, unsigned limit) {
  if (digits.empty() || digits.size() > 7) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

// The items of one token without its repeat count.
std::variant<std::vector<ScriptItem>, ScriptError> TokenItems(std::string_view token) {
  std::vector<ScriptItem> items;
  auto code = [&](uint8_t c) { items.push_back(ScriptItem{ScriptItem::Kind::kCode, c, {}, {}}); };
  if (token.front() == '"') {
    std::string utf8;
    // Starts after the opening quote and stops before the token's last character. Skipping a
    // backslash stays in range because ParseKeyScript has already required a quote or backslash
    // after it.
    for (std::size_t i = 1; i + 1 < token.size(); ++i) {
      if (token[i] == '\\') ++i;
      utf8 += token[i];
    }
    const std::string cp865 = Utf8ToCp865(utf8);
    for (char c : cp865) code(static_cast<uint8_t>(c));
    return items;
  }
  if (token.starts_with("@shot=") || token.starts_with("@text=")) {
    const bool shot = token[1] == 's';
    const std::string path(token.substr(6));
    if (path.empty()) return ScriptError{"'" + std::string(token) + "' needs a file name"};
    items.push_back(
        ScriptItem{shot ? ScriptItem::Kind::kShot : ScriptItem::Kind::kTextDump, 0, path, {}});
    return items;
  }
  if (token.starts_with("@click=")) {
    const std::string_view position = token.substr(7);
    const auto comma = position.find(',');
    // Without a comma this takes the whole rest, but y is then missing and the token is refused.
    // In "1,2,3" the second part is "2,3", which fails as a number.
    const auto x = ParseNumber(position.substr(0, comma), kLargestPixel);
    const auto y = comma == std::string_view::npos
                       ? std::nullopt
                       : ParseNumber(position.substr(comma + 1), kLargestPixel);
    if (!x || !y) return ScriptError{"'" + std::string(token) + "': @click=X,Y needs two pixels"};
    items.push_back(ScriptItem{
        ScriptItem::Kind::kMouse,
        0,
        {},
        MouseEvent{MouseEvent::Action::kClick, static_cast<int>(*x), static_cast<int>(*y)}});
    return items;
  }
  if (token == "WheelUp" || token == "WheelDown") {
    const auto action =
        token == "WheelUp" ? MouseEvent::Action::kWheelUp : MouseEvent::Action::kWheelDown;
    items.push_back(ScriptItem{ScriptItem::Kind::kMouse, 0, {}, MouseEvent{action, 0, 0}});
    return items;
  }
  if (token.front() == '#') {
    const std::string_view rest = token.substr(1);
    // Tested before the plain form, which would refuse the comma. "#0,59" gives the two codes 0
    // and 59, while "#59" gives the single code 59.
    if (rest.starts_with("0,")) {
      auto value = ParseNumber(rest.substr(2), 255);
      if (!value) return ScriptError{"'" + std::string(token) + "': #0,N needs N in 0..255"};
      code(0);
      code(static_cast<uint8_t>(*value));
      return items;
    }
    auto value = ParseNumber(rest, 255);
    if (!value) return ScriptError{"'" + std::string(token) + "': #N needs N in 0..255"};
    code(static_cast<uint8_t>(*value));
    return items;
  }
  if (auto key = keys::KeyFromName(token)) {
    // An extended key is read as two codes, 0 first. Both go into the same token's items, so a
    // repeat count repeats the pair.
    if (key->extended) code(0);
    code(key->code);
    return items;
  }
  return ScriptError{"unknown key '" + std::string(token) + "'"};
}

}  // namespace

std::variant<std::vector<ScriptItem>, ScriptError> ParseKeyScript(std::string_view script,
                                                                  std::size_t max_items) {
  std::vector<ScriptItem> items;
  std::size_t i = 0;
  while (i < script.size()) {
    if (IsSpace(script[i])) {
      ++i;
      continue;
    }
    if (script[i] == ';') {
      while (i < script.size() && script[i] != '\n') ++i;
      continue;
    }
    const std::size_t start = i;
    if (script[i] == '"') {
      ++i;
      while (i < script.size() && script[i] != '"') {
        if (script[i] == '\\') {
          // The bound is tested before the next character is read. Stepping over the escaped
          // character keeps an escaped quote from ending the text.
          if (i + 1 >= script.size() || (script[i + 1] != '"' && script[i + 1] != '\\')) {
            return ScriptError{"in a quoted text only \\\" and \\\\ are escapes"};
          }
          ++i;
        }
        ++i;
      }
      if (i >= script.size()) return ScriptError{"a quoted text is not closed"};
      ++i;  // the closing quote
    }
    // A ';' ends the token and begins a comment, except in the key name "A-;".
    while (i < script.size() && !IsSpace(script[i]) &&
           (script[i] != ';' || script.substr(start, i - start) == "A-")) {
      ++i;
    }
    std::string_view token = script.substr(start, i - start);
    std::size_t repeat = 1;
    // The last star is the one that can begin a count. In "a*3" with the star inside the quotes it
    // is plain text, while a star after the closing quote repeats the text. KP* and A-KP* end in a
    // star of their own, yet KP**2 still means KP* twice.
    const auto star = token.rfind('*');
    const auto closing_quote = token.front() == '"' ? token.rfind('"') : std::string_view::npos;
    if (star != std::string_view::npos && star > 0 &&
        (closing_quote == std::string_view::npos || star > closing_quote) && token != "KP*" &&
        token != "A-KP*") {
      // A count above kMaxRepeat gets the same error as one that is not a number. A count of 0 is
      // accepted: the token is still checked but adds nothing.
      auto count = ParseNumber(token.substr(star + 1), kMaxRepeat);
      if (!count)
        return ScriptError{"'" + std::string(token) + "': the repeat count is not a number"};
      repeat = *count;
      token = token.substr(0, star);
    } else if (closing_quote != std::string_view::npos && closing_quote + 1 != token.size()) {
      return ScriptError{"'" + std::string(token) + "': text after a closing quote"};
    }
    auto one = TokenItems(token);
    if (auto* error = std::get_if<ScriptError>(&one)) return *error;
    const auto& part = std::get<std::vector<ScriptItem>>(one);
    // Dividing avoids the overflow that multiplying could bring, and the empty test avoids
    // dividing by zero. With a limit of 10, 4 items so far and a part of 2, at most 3 repeats fit.
    // Earlier passes keep items.size() within max_items, so the subtraction cannot wrap.
    if (!part.empty() && repeat > (max_items - items.size()) / part.size()) {
      return ScriptError{"the script stands for more than " + std::to_string(max_items) + " keys"};
    }
    for (std::size_t n = 0; n < repeat; ++n) items.insert(items.end(), part.begin(), part.end());
  }
  return items;
}

}  // namespace sonoflet
