#include "shell/help_viewer.h"

#include <optional>
#include <string_view>
#include <vector>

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
// Shown in place of a help file that is too large to be one.
constexpr Bilingual kHelpFileTooLarge = {"\nThe help file is larger than 1 MB.\n",
                                         "\nHjælpefilen er større end 1 MB.\n"};

constexpr Bilingual kContinuePrompt = {
    "                                    Press a key to continue...      ",
    "                                    Tryk en tast for at fortsætte..."};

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

std::string FindHelpFile(Language language, const std::vector<std::string>& directories) {
  const char* name = HelpFileName(language);
  if (FileExists(name)) return name;
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;
    const std::string separator = directory.back() == '/' ? "" : "/";
    if (std::string installed = Cp865FileName(directory + separator + name);
        FileExists(installed)) {
      return installed;
    }
  }
  return {};
}

void HelpViewer(const ColourSettings& colours, const Surroundings& surroundings, Platform& platform,
                Language language) {
  const std::string file_name = FindHelpFile(language, surroundings.help_directories);
  if (file_name.empty()) return;
  const std::optional<std::string> bytes = ReadWholeFile(file_name, kSettingsFileLimitBytes);
  ShowHelpText(colours, platform, language,
               bytes ? std::string_view(*bytes) : kHelpFileTooLarge.In(language));
}

void ShowHelpText(const ColourSettings& colours, Platform& platform, Language language,
                  std::string_view file_bytes) {
  TextLines file(file_bytes);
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
