#include "shell/help_viewer.h"

#include <string_view>

#include "base/codepage.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen_text.h"
#include "shell/main_menu.h"

namespace sonoflet {
namespace {

constexpr std::size_t kHelpLineLength = 255;
constexpr char kFormFeed = '\f';
constexpr uint8_t kEscape = 27;

// Both prompts are 68 characters, so either one covers the other.
constexpr Bilingual kContinuePrompt = {
    "                                    Press a key to continue...      ",
    "                                    Tryk en tast for at fortsætte..."};

// The file in `directory` (UTF-8, as the build gives it) as a program file name, or an
// empty text when the directory cannot be written in the program's code page.
std::string InDirectory(std::string_view directory, const char* name) {
  std::string utf8(directory);
  if (utf8.empty()) return {};
  if (utf8.back() != '/') utf8 += '/';
  utf8 += name;
  std::string cp865 = Utf8ToCp865(utf8);
  if (FileNameFromCp865(cp865) != utf8) return {};
  return cp865;
}

// Waits for a key, or the wheel turned down, which turns the page as a key does; other
// mouse events wait on. Gives the key's code (an extended key's second code), 0 for the
// wheel.
uint8_t WaitForPageKey(Keyboard& keyboard) {
  for (;;) {
    const InputEvent input = keyboard.ReadInput();
    if (input.kind == InputEvent::Kind::kKey) return input.key.code;
    if (input.mouse.action == MouseEvent::Action::kWheelDown) return 0;
  }
}

}  // namespace

const char* HelpFileName(Language language) {
  return language == Language::kDanish ? "sonoflet.txt" : "sonoflet.eng";
}

std::string FindHelpFile(Language language) {
  const char* name = HelpFileName(language);
  if (FileExists(name)) return name;
#ifdef SONOFLET_DATA_DIR
  if (std::string installed = InDirectory(SONOFLET_DATA_DIR, name); FileExists(installed)) {
    return installed;
  }
#endif
  return {};
}

void HelpViewer(const ColourSettings& colours, Platform& platform, Language language) {
  const std::string file_name = FindHelpFile(language);
  if (file_name.empty()) return;
  TextFileReader file(file_name);
  TextScreen& screen = platform.text;
  ClearTextScreen(colours, screen);
  const std::string prompt = Cp865(kContinuePrompt.In(language));

  uint8_t key = 0;
  do {
    const std::string line = Cut(file.ReadLine(), kHelpLineLength);
    if (!line.empty() && line.front() == kFormFeed) {
      screen.WriteLine();
      screen.Write(prompt);
      key = WaitForPageKey(platform.keyboard);
      ClearTextScreen(colours, screen);
      screen.WriteLine();
    } else {
      screen.WriteLine(line);
    }
  } while (!file.AtEnd() && key != kEscape);

  if (key != kEscape) WaitForPageKey(platform.keyboard);
}

}  // namespace sonoflet
