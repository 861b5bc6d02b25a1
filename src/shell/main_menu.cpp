#include "shell/main_menu.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audition/audition.h"
#include "base/errors.h"
#include "base/last_patch.h"
#include "platform/files.h"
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
// Where p tells why the scale is not heard: the bottom row, under the menu's texts.
constexpr int kMessageColumn = 3;
constexpr int kMessageRow = TextScreen::kRows;
constexpr std::size_t kLastPatchTextLimit = 4096;
constexpr std::size_t kPatchLimit = 1 << 20;

// The bytes of the patch that sonoflet.cfg names. Never raises for a file that cannot
// be read: such a patch is only not heard.
std::optional<std::vector<uint8_t>> LastPatchBytes() {
  try {
    if (!FileExists(kLastPatchFileName)) return std::nullopt;
    const auto text = ReadWholeFile(kLastPatchFileName, kLastPatchTextLimit);
    if (!text) return std::nullopt;
    const auto name = PatchNameFromLastPatchText(*text);
    if (!name || !FileExists(*name + ".pat")) return std::nullopt;
    const auto bytes = ReadWholeFile(*name + ".pat", kPatchLimit);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
  } catch (const RunTimeError& error) {
    if (!IsFileProblem(error.number())) throw;
    return std::nullopt;
  }
}

// p: the session's scale with the last patch, in place of any sound playing; why it is
// not heard, if it is not. A run whose sound goes nowhere reads nothing for it.
std::optional<Bilingual> PlayLastPatchScale(SoundOutput& sound) {
  if (!sound.Plays()) return std::nullopt;
  const auto patch = LastPatchBytes();
  if (!patch) {
    sound.Stop();
    return HearingText(Hearing::kNoPatch);
  }
  return HearingText(PlayScale(sound, *patch));
}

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
  bool after_p = false;
  std::size_t message_length = 0;
  for (;;) {
    const InputEvent input = platform.keyboard.ReadInput();
    // Of the mouse only a click counts, on a line of the menu.
    if (input.kind == InputEvent::Kind::kMouse &&
        input.mouse.action != MouseEvent::Action::kClick) {
      continue;
    }
    if (after_p) {
      // The key after p stops the scale and takes its message away, then acts as usual.
      platform.sound.Stop();
      WriteAt(platform.text, kMessageColumn, kMessageRow, std::string(message_length, ' '));
      after_p = false;
      message_length = 0;
    }
    if (input.kind == InputEvent::Kind::kMouse) {
      code = MainMenuChoiceAtRow(input.mouse.y / kTextCellHeightPixels + 1, help_file_found)
                 .value_or(uint8_t{0});
    } else {
      const Key key = input.key;
      // The character p alone: the extended codes 80 (Down) and 112 (Alt+F9) are not it.
      if (!key.extended && (key.code == 'p' || key.code == 'P')) {
        if (const auto message = PlayLastPatchScale(platform.sound)) {
          const std::string text = Cp865(message->In(state.language));
          WriteAt(platform.text, kMessageColumn, kMessageRow, message->In(state.language));
          message_length = text.size();
        }
        after_p = true;
        continue;
      }
      // An extended key counts by its second code, a plain one by its character.
      code = key.code;
    }
    if (code >= 59 && code <= 66) code = static_cast<uint8_t>(code - 10);
    if (code == 27 || (code >= '1' && code <= '8')) break;
  }

  if (code == '8') {
    state.language = IsEnglish(state.language) ? Language::kDanish : Language::kEnglish;
  }
  if (code == '7') HelpViewer(state.colours, state.surroundings, platform, state.language);
  return code;
}

}  // namespace sonoflet
