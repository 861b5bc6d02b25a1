#include "shell/colour_file.h"

#include <array>

#include "base/checked.h"
#include "base/numbers.h"
#include "platform/files.h"
#include "platform/screen_text.h"

namespace sonoflet {

void ReadColourFile(ProgramState& state) {
  state.language = Language::kDanish;
  state.colours = ColourSettings{};
  if (!FileExists(kColourFileName)) return;
  TextFileReader file(kColourFileName);
  // Only the first 40 characters count; a comment may follow the number after a blank.
  const auto read_number = [&file] {
    std::string line = Cut(file.ReadLine(), 40);
    if (const auto blank = line.find(' '); blank != std::string::npos) line.resize(blank);
    return CheckedNarrow<uint8_t>(ReadInteger(line), "colour file value");
  };
  const std::array<uint8_t*, 6> settings = {
      &state.colours.unused_first_line, &state.colours.text_background,
      &state.colours.text_colour,       &state.colours.background_colour,
      &state.colours.wave_colour,       &state.colours.drawing_colour};
  for (uint8_t* setting : settings) *setting = read_number();
  // Kept as read: a number other than the three styles draws as bars.
  state.colours.plot_style = static_cast<PlotStyle>(read_number());
  const std::string language = Cut(file.ReadLine(), 40);
  if (language == "English") state.language = Language::kEnglish;
}

}  // namespace sonoflet
