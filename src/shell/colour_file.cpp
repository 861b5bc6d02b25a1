#include "shell/colour_file.h"

#include <array>

#include "base/checked.h"
#include "base/codepage.h"
#include "base/numbers.h"
#include "platform/files.h"
#include "platform/screen_text.h"

namespace sonoflet {

Language LanguageOfLocale(std::string_view locale) {
  return locale.starts_with("en") ? Language::kEnglish : Language::kDanish;
}

std::string FindColourFile(const std::string& user_colour_file) {
  if (FileExists(kColourFileName)) return kColourFileName;
  if (std::string user = Cp865FileName(user_colour_file); FileExists(user)) return user;
  return {};
}

void ReadColourFile(ProgramState& state) {
  state.language = LanguageOfLocale(state.surroundings.locale);
  state.colours = ColourSettings{};
  const std::string file_name = FindColourFile(state.surroundings.user_colour_file);
  if (file_name.empty()) return;
  TextFileReader file(file_name);
  std::array<uint8_t*, 7> settings = {
      &state.colours.unused_first_line, &state.colours.text_background,
      &state.colours.text_colour,       &state.colours.background_colour,
      &state.colours.wave_colour,       &state.colours.drawing_colour,
      &state.colours.plot_style};
  for (uint8_t* setting : settings) {
    // Only the first 40 characters count; a comment may follow the number after a blank.
    std::string line = Cut(file.ReadLine(), 40);
    if (const auto blank = line.find(' '); blank != std::string::npos) line.resize(blank);
    *setting = CheckedNarrow<uint8_t>(ReadInteger(line), "colour file value");
  }
  const std::string language = Cut(file.ReadLine(), 40);
  state.language = language == "English" ? Language::kEnglish : Language::kDanish;
}

}  // namespace sonoflet
