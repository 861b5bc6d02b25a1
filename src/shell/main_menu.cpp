#include "shell/main_menu.h"

#include <array>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen_text.h"
#include "shell/help_viewer.h"

namespace sonoflet {
namespace {

constexpr std::string_view kTitle =
    " * * * * * * * * * * *  S O N O F L E T  Vers. 1.11  * * * * * * * * * * * *";

constexpr std::array<Bilingual, 6> kUpperLines = {{
    {"  <F1>  Creating triangle-, sawtooth-, square-, pulsemodulation and more.",
     "  <F1>  Generering af trekant, savtak, firkant, puls og afledninger af disse."},
    {"  <F2>  Sine modulation with multiple overtones.",
     "  <F2>  Sinusmodulation med akkumulerede overtoner og afledninger."},
    {"  <F3>  White noise. ", "  <F3>  Hvid støj. "},
    {"  <F4>  User definable patch.", "  <F4>  Brugerdefinérbar \"patch\"."},
    {"  <F5>  Play scale with last created patch. ",
     "  <F5>  Spil skala med sidst dannede \"patch\". "},
    {"  <F6>  Set vibrato, tremolo and other patch parameters.",
     "  <F6>  Indstil vibrato, tremolo m.m."},
}};
constexpr Bilingual kHelpLine = {"  <F7>  Read help file.", "  <F7>  Læs hjælpefil."};
// F8 offers the other language, so each language shows the other one's line.
constexpr Bilingual kLanguageLine = {"  <F8>  Dansk skærmdialog.",
                                     "  <F8>  English screen dialogue. "};
constexpr Bilingual kExitLine = {"  <ESC> Exit program.", "  <ESC> Afslut program."};

}  // namespace

void ClearTextScreen(const ColourSettings& colours, TextScreen& screen) {
  screen.SetBackground(colours.text_background);
  screen.SetTextColour(colours.text_colour);
  screen.Clear();
}

void ShowMainMenu(TextScreen& screen, Language language, bool help_file_found) {
  screen.GotoXY(1, 1);
  screen.WriteLine();
  screen.WriteLine(Cp865(kTitle));
  for (const Bilingual& line : kUpperLines) {
    screen.WriteLine();
    screen.WriteLine(Cp865(line.In(language)));
  }
  if (help_file_found) {
    screen.WriteLine();
    screen.WriteLine(Cp865(kHelpLine.In(language)));
  }
  screen.WriteLine();
  screen.WriteLine(Cp865(kLanguageLine.In(language)));
  screen.WriteLine();
  screen.WriteLine(Cp865(kExitLine.In(language)));
}

uint8_t MainMenu(ProgramState& state, Platform& platform) {
  ClearTextScreen(state.colours, platform.text);
  // The per-run answers are forgotten at every menu.
  state.patch.patch_name.clear();
  state.command_line.parameter_file_name.clear();
  state.basic_shapes = BasicShapeSettings{};
  state.basic_shapes.asymmetry1 = state.basic_shapes.asymmetry2 = 0.0L;
  state.basic_shapes.power1 = state.basic_shapes.power2 = 0.0L;
  ShowMainMenu(platform.text, state.language,
               !FindHelpFile(state.language, state.surroundings.help_directories).empty());

  uint8_t code = 0;
  do {
    code = platform.keyboard.ReadKey();
    if (code == 0) code = platform.keyboard.ReadKey();
    if (code >= 59 && code <= 66) code = static_cast<uint8_t>(code - 10);
  } while (code != 27 && (code < '1' || code > '8'));

  if (code == '8') {
    state.language = IsEnglish(state.language) ? Language::kDanish : Language::kEnglish;
  }
  if (code == '7') HelpViewer(state.colours, state.surroundings, platform, state.language);
  return code;
}

}  // namespace sonoflet
