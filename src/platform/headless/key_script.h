#pragma once
// Headless key scripts: white-space separated tokens that stand for keys ("text",
// Enter, F1, S-F1, C-Left, A-], #N, #0,N, TOKEN*N), mouse events (@click=X,Y a click
// at that pixel of the screen shown, WheelUp, WheelDown), screenshots (@shot=FILE.png)
// and text dumps (@text=FILE); ';' outside quotes begins a comment to the end of the
// line.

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

std::variant<std::vector<ScriptItem>, ScriptError> ParseKeyScript(std::string_view script);

}  // namespace sonoflet
