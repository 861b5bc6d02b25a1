#include "shell/colour_file.h"

#include <array>
#include <optional>
#include <string>

#include "base/checked.h"
#include "base/codepage.h"
#include "base/errors.h"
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

void ReadColourFile(ColourSettings& colours, Language& language, const Surroundings& surroundings) {
  language = LanguageOfLocale(surroundings.locale);
  colours = ColourSettings{};
  const std::string file_name = FindColourFile(surroundings.user_colour_file);
  if (file_name.empty()) return;
  const std::optional<std::string> bytes = ReadWholeFile(file_name, kSettingsFileLimitBytes);
  if (!bytes) {
    throw RunTimeError(ErrorNumber::kDiskRead, file_name + ": larger than 1 MB, not read");
  }
  TakeColourFile(*bytes, colours, language);
}

void TakeColourFile(std::string_view file_bytes, ColourSettings& colours, Language& language) {
  colours = ColourSettings{};
  TextLines file(file_bytes);
  // Only the first 40 characters count; a comment may follow the number after a blank.
  const auto read_number = [&file] {
    std::string line = Cut(file.ReadLine(), 40);
    if (const auto blank = line.find(' '); blank != std::string::npos) line.resize(blank);
    return CheckedNarrow<uint8_t>(ReadInteger(line), "colour file value");
  };
  const std::array<uint8_t*, 6> settings = {&colours.unused_first_line, &colours.text_background,
                                            &colours.text_colour,       &colours.background_colour,
                                            &colours.wave_colour,       &colours.drawing_colour};
  for (uint8_t* setting : settings) *setting = read_number();
  // Kept as read: a number other than the three styles draws as bars.
  colours.plot_style = static_cast<PlotStyle>(read_number());
  // The file's language line decides, whatever the locale says: English for "English",
  // Danish for anything else.
  const std::string language_line = Cut(file.ReadLine(), 40);
  language = language_line == "English" ? Language::kEnglish : Language::kDanish;
}

}  // namespace sonoflet
