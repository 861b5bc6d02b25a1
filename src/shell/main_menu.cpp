#include "shell/main_menu.h"

#include <array>
#include <optional>
#include <string>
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

constexpr int kFirstEntryRow = 4;
// A text-screen cell is this many pixels high in the mouse's pixels.
constexpr int kTextCellHeightPixels = 16;

}  // namespace

void ClearTextScreen(const ColourSettings& colours, TextScreen& screen) {
  screen.SetBackground(colours.text_background);
  screen.SetTextColour(colours.text_colour);
  screen.Clear();
}

std::optional<uint8_t> MainMenuChoiceAtRow(int row, bool help_file_found) {
  // The entries stand on every other row from row 4 on, in the order ShowMainMenu
  // writes them; the F7 line only with the help file.
  std::string entries = "123456";
  if (help_file_found) entries += '7';
  entries += "8\x1b";
  if (row < kFirstEntryRow || (row - kFirstEntryRow) % 2 != 0) return std::nullopt;
  const auto index = static_cast<std::size_t>((row - kFirstEntryRow) / 2);
  if (index >= entries.size()) return std::nullopt;
  return static_cast<uint8_t>(entries[index]);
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
  const bool help_file_found =
      !FindHelpFile(state.language, state.surroundings.help_directories).empty();
  ShowMainMenu(platform.text, state.language, help_file_found);

  uint8_t code = 0;
  do {
    const InputEvent input = platform.keyboard.ReadInput();
    if (input.kind == InputEvent::Kind::kMouse) {
      if (input.mouse.action != MouseEvent::Action::kClick) continue;
      code = MainMenuChoiceAtRow(input.mouse.y / kTextCellHeightPixels + 1, help_file_found)
                 .value_or(uint8_t{0});
      continue;
    }
    // An extended key counts by its second code, a plain one by its character.
    code = input.key.code;
    if (code >= 59 && code <= 66) code = static_cast<uint8_t>(code - 10);
  } while (code != 27 && (code < '1' || code > '8'));

  if (code == '8') {
    state.language = IsEnglish(state.language) ? Language::kDanish : Language::kEnglish;
  }
  if (code == '7') HelpViewer(state.colours, state.surroundings, platform, state.language);
  return code;
}

}  // namespace sonoflet
