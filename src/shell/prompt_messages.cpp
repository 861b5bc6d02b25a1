#include "shell/prompt_messages.h"

#include "platform/screen_text.h"

namespace sonoflet {
namespace {

// The last column that is written: a full row would move the cursor on and, on the last
// row, scroll the screen.
constexpr int kLastColumn = 79;

}  // namespace

void ShowMessageAt(TextScreen& screen, int column, int row, std::string_view utf8) {
  const auto width = static_cast<std::size_t>(kLastColumn - column + 1);
  screen.GotoXY(column, row);
  screen.Write(Cut(Padded(utf8, width), width));
}

}  // namespace sonoflet
