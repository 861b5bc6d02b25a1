#include "shell/driver.h"

#include <optional>

#include "base/errors.h"
#include "editor/editor.h"
#include "generators/basic_shapes.h"
#include "generators/overtones.h"
#include "generators/white_noise.h"
#include "patchfile/patch_header.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"
#include "shell/colour_file.h"
#include "shell/input_dialogue.h"
#include "shell/main_menu.h"
#include "shell/parameter_editor.h"
#include "shell/parameter_file.h"

namespace sonoflet {
namespace {

constexpr int16_t kVgaGraphicsCode = 92;  // VGA driver 9, 640x480 mode 2
constexpr int16_t kNoGraphics = 99;
constexpr Real kHighestFrequency = 16777.0L;
constexpr int kMissingFileDelayMs = 5000;

constexpr Bilingual kNamePromptHelp = {" Enter file name (optionally followed by the frequency).",
                                       " Indtast filnavn (eventuelt efterfulgt af frekvens)."};
constexpr Bilingual kNamePromptMenuHelp = {
    " Press  *  to return to the main menu.",
    " Tast  *  for at vende tilbage til programmets hovedmenu."};
constexpr Bilingual kOutputNameLabel = {" File name - out        : ", " Filnavn - ud           : "};
constexpr Bilingual kNameLabel = {" File name              : ", " Filnavn                : "};
constexpr Bilingual kFileNotFound = {"File is not found", "Filen findes ikke"};

enum class RunEnd { kNextName, kBackToMenu };

bool IsUserPatch(const ProgramState& state) {
  return state.patch.menu_choice == MenuChoice::kUserPatch;
}

// Patch-name prompt; false when the answer is "*".
bool AskPatchName(ProgramState& state, Platform& platform) {
  TextScreen& screen = platform.text;
  ClearTextScreen(state, screen);
  screen.GotoXY(1, 15);
  screen.WriteLine(Padded(kNamePromptHelp.In(state.language), 76));
  screen.WriteLine(Padded(kNamePromptMenuHelp.In(state.language), 76));
  const Bilingual& label = IsUserPatch(state) ? kOutputNameLabel : kNameLabel;
  WriteAt(screen, 4, 3, label.In(state.language));
  screen.GotoXY(30, 3);
  const std::string answer = ReadLine(screen, platform.keyboard, kNameLength);
  TakePatchNameAnswer(state.patch, answer);
  if (state.patch.patch_name == "*") return false;
  if (!IsUserPatch(state)) state.patch.last_patch_name = state.patch.patch_name;
  WriteTextFile(kLastPatchFileName, {"0 " + state.patch.patch_name});
  return true;
}

// Starts the graphics screen and sets its colours; a screen that cannot start ends the
// program at the first colour setting.
void StartGraphics(ProgramState& state, Platform& platform) {
  GraphicsInfo& info = state.graphics;
  info.graphics_code = platform.graphics.Open() ? kVgaGraphicsCode : kNoGraphics;
  if (info.graphics_code == kNoGraphics) {
    throw GraphicsStartError("Graphics error: no graphics screen can be started");
  }
  platform.graphics.SetBackgroundColour(state.colours.background_colour);
  platform.graphics.SetColour(state.colours.drawing_colour);
  info.screen_max_x = static_cast<int16_t>(platform.graphics.MaxX());
  info.screen_max_y = static_cast<int16_t>(platform.graphics.MaxY());
}

void CloseGraphics(ProgramState& state, Platform& platform) {
  if (state.graphics.graphics_code != kNoGraphics) platform.graphics.Close();
}

// One patch of the current choice, from the name prompt to the end of the run.
RunEnd MakeOnePatch(ProgramState& state, Platform& platform) {
  if (!AskPatchName(state, platform)) return RunEnd::kBackToMenu;

  switch (state.patch.menu_choice) {
    case MenuChoice::kUserPatch:
      ResetEditorStartValues(state.editor);
      switch (EnterInputNames(state, platform)) {
        case InputAnswer::kBackToMenu:
          return RunEnd::kBackToMenu;
        case InputAnswer::kBackToNamePrompt:
          return RunEnd::kNextName;
        case InputAnswer::kLoad:
          break;
      }
      break;
    case MenuChoice::kOvertones:
      for (auto& entry : state.overtones.table) entry.weight = 0.0L;
      state.overtones.dialogue_row = 2;
      EnterOvertones(state, platform);
      break;
    case MenuChoice::kBasicShapes:
      EnterBasicShapes(state, platform);
      break;
    default:
      break;
  }

  StartGraphics(state, platform);
  OutputFile patch_file(state.patch.patch_name + ".pat");
  if (IsUserPatch(state) && !FileExists(state.input.input_name1 + ".pat")) {
    // The patch is not made: the new file is dropped and an old one of that name stays.
    patch_file.Discard();
    CloseGraphics(state, platform);
    WriteAt(platform.text, 2, 20, kFileNotFound.In(state.language));
    platform.clock.DelayMs(kMissingFileDelayMs);
    return RunEnd::kNextName;
  }

  switch (state.patch.menu_choice) {
    case MenuChoice::kOvertones:
      SynthesizeOvertones(state, platform, patch_file);
      break;
    case MenuChoice::kBasicShapes:
      WritePatchHeader(state, patch_file);
      state.stream.sample_index = 0;
      GenerateBasicShapes(state, platform, patch_file);
      state.basic_shapes.offset1 = 0;
      state.basic_shapes.offset2 = 0;
      break;
    case MenuChoice::kWhiteNoise:
      GenerateWhiteNoise(state, platform, patch_file);
      break;
    case MenuChoice::kUserPatch:
      LoadInputPatch(state);
      RunEditor(state, platform, patch_file);
      break;
    default:
      break;
  }

  patch_file.Commit();
  if (state.patch.last_key != 0xFF) {
    // The whole key is taken, so that the second code of an extended key does not
    // reach the next name prompt as a typed character.
    state.patch.last_key = ReadWholeKey(platform.keyboard).code;
  }
  CloseGraphics(state, platform);
  return RunEnd::kNextName;
}

// F5 and Escape: light grey on black, parameter file, exit status.
int EndProgram(ProgramState& state, Platform& platform, int exit_status) {
  platform.text.SetTextColour(7);
  platform.text.SetBackground(0);
  platform.text.Clear();
  WriteParameterFile(state, std::string());
  return exit_status;
}

}  // namespace

void TakePatchNameAnswer(PatchSettings& patch, const std::string& answer) {
  patch.patch_name = Cut(answer, kNameLength);
  patch.patch_frequency = 440.0L;
  if (patch.patch_name.empty()) patch.patch_name = kDefaultName;
  if (patch.patch_name == "*") return;
  if (const auto blank = patch.patch_name.find(' '); blank != std::string::npos) {
    Real frequency = ReadReal(std::string_view(patch.patch_name).substr(blank + 1));
    if (frequency > kHighestFrequency) frequency = 440.0L;
    patch.patch_frequency = frequency;
    patch.patch_name.resize(blank);
  }
}

void StartUp(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments) {
  ReadColourFile(state);
  ClearTextScreen(state, platform.text);
  state.patch.last_patch_name = kDefaultName;
  state.editor.effect_parameter = 0.0L;
  state.editor.marker_level = 0;
  state.patch.patch_length = 1.0L;
  state.patch.patch_parameters = kDefaultPatchParameters;
  state.command_line.arguments = arguments;
  if (state.command_line.arguments.size() > 20) state.command_line.arguments.resize(20);
  ReadCommandLine(state);
  platform.text.Clear();
}

int RunProgram(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments) {
  StartUp(state, platform, arguments);
  try {
    for (;;) {
      const uint8_t key = MainMenu(state, platform);
      if (key == '5') return EndProgram(state, platform, 0);
      if (key == 27) return EndProgram(state, platform, 9);
      state.patch.menu_choice = static_cast<MenuChoice>(key - '0');
      switch (state.patch.menu_choice) {
        case MenuChoice::kHelp:
        case MenuChoice::kLanguage:
          continue;
        case MenuChoice::kParameters:
          ParameterEditor(state, platform);
          continue;
        default:
          break;
      }
      while (MakeOnePatch(state, platform) == RunEnd::kNextName) {
      }
    }
  } catch (const CloseRequested&) {
    // Closing the window ends the program as Escape in the main menu does.
    return EndProgram(state, platform, 9);
  }
}

}  // namespace sonoflet
