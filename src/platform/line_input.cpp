#include "platform/line_input.h"

namespace sonoflet {

std::string ReadLine(TextScreen& screen, Keyboard& keyboard, std::size_t max_length) {
  std::string line;
  // When a key read ends the program (a closed window, a key script that ran out) the
  // cursor stays shown: the last screen is the prompt as the user saw it.
  screen.ShowCursor(true);
  for (;;) {
    const Key key = ReadWholeKey(keyboard);
    if (key.extended) continue;
    if (key.code == 13) {
      screen.ShowCursor(false);
      screen.WriteLine();
      return line;
    }
    if (key.code == 8) {
      if (!line.empty()) {
        line.pop_back();
        screen.Write("\b \b");
      }
      continue;
    }
    if (key.code < 32 || line.size() >= max_length) continue;
    line += static_cast<char>(key.code);
    screen.Write(std::string(1, static_cast<char>(key.code)));
  }
}

}  // namespace sonoflet
