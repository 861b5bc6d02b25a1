#include "shell/colour_file.h"

#include <array>
#include <optional>
#include <string>

#include "base/checked.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "platform/files.h"
#include "platform/screen_text.h"

namespace sonoflet {

void ReadColourFile(ColourSettings& colours, Language& language) {
  language = Language::kDanish;
  colours = ColourSettings{};
  if (!FileExists(kColourFileName)) return;
  const std::optional<std::string> bytes = ReadWholeFile(kColourFileName, kSettingsFileLimitBytes);
  if (!bytes) {
    throw RunTimeError(ErrorNumber::kDiskRead,
                       std::string(kColourFileName) + ": larger than 1 MB, not read");
  }
  TakeColourFile(*bytes, colours, language);
}

void TakeColourFile(std::string_view file_bytes, ColourSettings& colours, Language& language) {
  language = Language::kDanish;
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
  const std::string language_line = Cut(file.ReadLine(), 40);
  if (language_line == "English") language = Language::kEnglish;
}

}  // namespace sonoflet
