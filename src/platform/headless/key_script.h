#pragma once
// Headless key scripts: white-space separated tokens that stand for keys ("text",
// Enter, F1, S-F1, C-Left, A-], #N, #0,N, TOKEN*N), mouse events (@click=X,Y a click
// at that pixel of the screen shown, WheelUp, WheelDown), screenshots (@shot=FILE.png)
// and text dumps (@text=FILE); ';' outside quotes begins a comment to the end of the
// line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

namespace sonoflet {

struct ScriptItem {
  enum class Kind { kCode, kMouse, kShot, kTextDump };
  Kind kind = Kind::kCode;
  uint8_t code = 0;  // kCode: one code as the read-key operation returns it
  std::string path;  // kShot, kTextDump
  MouseEvent mouse;  // kMouse (a wheel turn at pixel 0,0)
};

struct ScriptError {
  std::string message;
};

// The most keys a script may stand for once its repeat counts are carried out; a few
// tokens with large counts would otherwise ask for more memory than there is.
inline constexpr std::size_t kMaxScriptItems = std::size_t{1} << 24;

std::variant<std::vector<ScriptItem>, ScriptError> ParseKeyScript(
    std::string_view script, std::size_t max_items = kMaxScriptItems);

// The most a key-script file may hold.
inline constexpr uint64_t kKeyScriptLimitBytes = 16u << 20;

// The text of a key-script file, named as on the command line ("-" is standard input);
// a pipe serves as well as a file. A file that cannot be read, or that holds more than
// the limit, is an error.
std::variant<std::string, ScriptError> ReadKeyScriptFile(const std::string& path);

}  // namespace sonoflet
