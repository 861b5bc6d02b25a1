#include "shell/driver.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "base/errors.h"
#include "editor/editor.h"
#include "generators/basic_shapes.h"
#include "generators/overtones.h"
#include "generators/white_noise.h"
#include "patchfile/input_patch.h"
#include "patchfile/patch_header.h"
#include "patchfile/sample_output.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"
#include "shell/colour_file.h"
#include "shell/input_dialogue.h"
#include "shell/main_menu.h"
#include "shell/parameter_editor.h"
#include "shell/parameter_file.h"
#include "shell/prompt_messages.h"
#include "state/file_messages.h"

namespace sonoflet {
namespace {

constexpr Real kHighestFrequency = 16777.0L;
// How long a message that ends a run stands before the program goes on.
constexpr int kMessageDelayMs = 5000;
constexpr int kAnswerColumn = 30;
constexpr int kNameRow = 3;
constexpr int kRunMessageColumn = 2;
constexpr int kRunMessageRow = 20;

constexpr Bilingual kNamePromptHelp = {" Enter file name (optionally followed by the frequency).",
                                       " Indtast filnavn (eventuelt efterfulgt af frekvens)."};
constexpr Bilingual kNamePromptMenuHelp = {
    " Press  *  to return to the main menu.",
    " Tast  *  for at vende tilbage til programmets hovedmenu."};
constexpr Bilingual kOutputNameLabel = {" File name - out        : ", " Filnavn - ud           : "};
constexpr Bilingual kNameLabel = {" File name              : ", " Filnavn                : "};
// What the loading of the first file tells; each # is a number.
constexpr Bilingual kOneSampleLoaded = {"sample 1 of # loaded", "sample 1 af # indlæst"};
constexpr Bilingual kWaveCut = {"the wave has # samples; the first # are loaded",
                                "bølgen har # samples; de første # er indlæst"};

// A count with its thousands marked as the language writes them: 30,002 or 30.002.
std::string GroupedNumber(uint32_t value, Language language) {
  const std::string digits = std::to_string(value);
  const char separator = IsEnglish(language) ? ',' : '.';
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

// The text with each # replaced by the next of the numbers.
std::string WithNumbers(std::string_view text, std::initializer_list<uint32_t> numbers,
                        Language language) {
  std::string filled;
  auto number = numbers.begin();
  for (const char c : text) {
    if (c == '#' && number != numbers.end()) {
      filled += GroupedNumber(*number++, language);
    } else {
      filled += c;
    }
  }
  return filled;
}

enum class RunEnd { kNextName, kBackToMenu };

bool IsUserPatch(const PatchSettings& patch) {
  return patch.menu_choice == MenuChoice::kUserPatch;
}

// Makes the patch file of a name; the message that stands at the prompt when it cannot
// be made, or nothing.
const Bilingual* MakePatchFile(const std::string& patch_name,
                               std::optional<OutputFile>& patch_file) {
  if (!NameStaysInFolder(patch_name)) return &kNameNotInFolder;
  return FileMessage([&]() -> const Bilingual* {
    patch_file.emplace(patch_name + ".pat");
    return nullptr;
  });
}

// Patch-name prompt; false when the answer is "*". The patch file is made here, so that a
// name whose file cannot be made is a typing mistake: the reason stands below the answer
// and the name is asked for again.
bool AskPatchName(PatchSettings& patch, const ColourSettings& colours, Language language,
                  Platform& platform, std::optional<OutputFile>& patch_file) {
  TextScreen& screen = platform.text;
  const Bilingual* refusal = nullptr;
  do {
    ClearTextScreen(colours, screen);
    screen.GotoXY(1, 15);
    screen.WriteLine(Padded(kNamePromptHelp.In(language), 76));
    screen.WriteLine(Padded(kNamePromptMenuHelp.In(language), 76));
    const Bilingual& label = IsUserPatch(patch) ? kOutputNameLabel : kNameLabel;
    WriteAt(screen, 4, kNameRow, label.In(language));
    if (refusal != nullptr)
      ShowMessageAt(screen, kAnswerColumn, kNameRow + 1, refusal->In(language));
    screen.GotoXY(kAnswerColumn, kNameRow);
    const std::string answer = ReadLine(screen, platform.keyboard, kNameLength);
    TakePatchNameAnswer(patch, answer);
    if (patch.patch_name == "*") return false;
    refusal = MakePatchFile(patch.patch_name, patch_file);
  } while (refusal != nullptr);
  if (!IsUserPatch(patch)) patch.last_patch_name = patch.patch_name;
  return true;
}

// Starts the graphics screen and sets its colours; a screen that cannot start ends the
// program at the first colour setting.
void StartGraphics(const ColourSettings& colours, GraphicsScreen& graphics) {
  if (!graphics.Open()) {
    throw GraphicsStartError("Graphics error: no graphics screen can be started");
  }
  graphics.SetBackgroundColour(colours.background_colour);
  graphics.SetColour(colours.drawing_colour);
}

void CloseGraphics(GraphicsScreen& graphics) {
  if (graphics.IsOpen()) graphics.Close();
}

// Whether the end of a run waits for a key: after a generated patch the user looks at
// its plot first; after the editor's save the next name is asked for at once.
enum class RunClosing { kWaitForKey, kNoKey };

// Writes the patch the plan describes into the open patch file.
// The user-defined patch's wave has been loaded before.
RunClosing WritePatch(ProgramState& state, Platform& platform, const PatchPlan& plan,
                      OutputFile& patch_file) {
  if (plan.choice == MenuChoice::kUserPatch) {
    const EditorOutcome outcome = RunEditor(state, platform, plan, patch_file);
    return outcome == EditorOutcome::kSaved ? RunClosing::kNoKey : RunClosing::kWaitForKey;
  }
  if (!IsGeneratedChoice(plan.choice)) return RunClosing::kWaitForKey;

  WritePatchHeader(state.patch, plan.announced, patch_file);
  SampleWriter writer(
      patch_file,
      LivePlot::OfGeneratedPatch(platform.graphics, state.colours.plot_style, plan.length_in_use));
  switch (plan.choice) {
    case MenuChoice::kBasicShapes:
      GenerateBasicShapes(state.basic_shapes, plan.length_in_use, writer);
      break;
    case MenuChoice::kOvertones:
      SynthesizeOvertones(state.overtones, plan.generated_samples, writer, platform.graphics,
                          state.language);
      break;
    case MenuChoice::kWhiteNoise:
      GenerateWhiteNoise(state.noise, platform.clock, plan.generated_samples, writer);
      break;
    default:
      break;
  }
  return RunClosing::kWaitForKey;
}

// The message of a run that ends without its patch; then the main menu.
RunEnd EndRunWithMessage(const Bilingual& message, Language language, Platform& platform) {
  CloseGraphics(platform.graphics);
  ShowMessageAt(platform.text, kRunMessageColumn, kRunMessageRow, message.In(language));
  platform.clock.DelayMs(kMessageDelayMs);
  return RunEnd::kBackToMenu;
}

// One patch of the current choice, from the name prompt to the end of the run.
RunEnd MakeOnePatch(ProgramState& state, Platform& platform) {
  std::optional<OutputFile> patch_file;
  if (!AskPatchName(state.patch, state.colours, state.language, platform, patch_file)) {
    return RunEnd::kBackToMenu;
  }

  switch (state.patch.menu_choice) {
    case MenuChoice::kUserPatch:
      ResetEditorStartValues(state.editor);
      switch (EnterInputNames(state.input, state.patch, state.language, platform)) {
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
      EnterOvertones(state.overtones, state.language, platform);
      break;
    case MenuChoice::kBasicShapes:
      EnterBasicShapes(state.basic_shapes, state.language, platform);
      break;
    default:
      break;
  }

  // The input files are loaded while the text screen is still shown, so that what the
  // loading tells can stand there.
  std::optional<std::string> refusal;  // CP865: why the user-defined patch is not made
  if (IsUserPatch(state.patch)) {
    if (!FileExists(InputFileName(state.input.input_name1))) {
      refusal = Cp865(kFileNotFound.In(state.language));
    } else {
      try {
        const auto first_file = ReadFirstInput(state.input.input_name1);
        if (const auto* refused = std::get_if<InputRefusal>(&first_file)) {
          refusal = refused->message;
        } else {
          const FirstFileNotes notes =
              LoadInputPatch(state.input, std::get<std::vector<uint8_t>>(first_file), state.wave);
          ShowLoadNotes(notes, state.language, platform.text, platform.clock);
        }
      } catch (const RunTimeError& error) {
        // An input that cannot be read drops this patch, as a failed write does.
        if (!IsFileProblem(error.number())) throw;
        patch_file->Discard();
        return EndRunWithMessage(FileProblemMessage(error.number()), state.language, platform);
      }
    }
  }

  StartGraphics(state.colours, platform.graphics);
  if (refusal) {
    // The patch is not made: the new file is dropped and an old one of that name stays.
    patch_file->Discard();
    CloseGraphics(platform.graphics);
    platform.text.GotoXY(kRunMessageColumn, kRunMessageRow);
    platform.text.Write(*refusal);
    platform.clock.DelayMs(kMessageDelayMs);
    return RunEnd::kNextName;
  }

  const PatchPlan plan = PlanPatch(state.patch.menu_choice, state.patch.patch_length);
  RunClosing closing = RunClosing::kWaitForKey;
  try {
    closing = WritePatch(state, platform, plan, *patch_file);
    patch_file->Commit();
    // The caller plays the patch this file names: only once the patch is complete.
    WriteTextFile(kLastPatchFileName, {"0 " + state.patch.patch_name});
  } catch (const RunTimeError& error) {
    // A file that cannot be read or written drops this patch, not the program: an old
    // file of its name stays as it was.
    if (!IsFileProblem(error.number())) throw;
    return EndRunWithMessage(FileProblemMessage(error.number()), state.language, platform);
  }
  if (closing == RunClosing::kWaitForKey) {
    // The whole key is taken, so that the second code of an extended key does not
    // reach the next name prompt as a typed character.
    ReadWholeKey(platform.keyboard);
  }
  CloseGraphics(platform.graphics);
  return RunEnd::kNextName;
}

// F5 and Escape: light grey on black, parameter file, exit status.
int EndProgram(const CommandLine& command_line, const PatchSettings& patch, Platform& platform,
               int exit_status) {
  platform.text.SetTextColour(7);
  platform.text.SetBackground(0);
  platform.text.Clear();
  WriteParameterFile(command_line, patch, std::string());
  return exit_status;
}

}  // namespace

std::vector<std::string> LoadNoteTexts(const FirstFileNotes& notes, Language language) {
  std::vector<std::string> texts;
  if (notes.OtherSamples()) {
    texts.push_back(WithNumbers(kOneSampleLoaded.In(language), {notes.samples_in_patch}, language));
  }
  if (notes.WaveCut()) {
    texts.push_back(WithNumbers(kWaveCut.In(language),
                                {notes.wave_samples_in_file, kMaxLoadedSamples}, language));
  }
  return texts;
}

void ShowLoadNotes(const FirstFileNotes& notes, Language language, TextScreen& text, Clock& clock) {
  // The notes stand where a missing input file is reported, one row each.
  int row = kRunMessageRow;
  for (const std::string& note : LoadNoteTexts(notes, language)) {
    WriteAt(text, kRunMessageColumn, row++, note);
    clock.DelayMs(kMessageDelayMs);
  }
}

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
  RemoveStaleTemporaryFiles();
  ReadColourFile(state.colours, state.language, state.surroundings);
  ClearTextScreen(state.colours, platform.text);
  state.patch.last_patch_name = kDefaultName;
  state.editor.effect_parameter = 0.0L;
  state.editor.marker_level = 0;
  state.patch.patch_length = 1.0L;
  state.patch.patch_parameters = kDefaultPatchParameters;
  state.command_line.arguments = arguments;
  if (state.command_line.arguments.size() > 20) state.command_line.arguments.resize(20);
  ReadCommandLine(state.command_line, state.patch);
  platform.text.Clear();
}

int RunProgram(ProgramState& state, Platform& platform, const std::vector<std::string>& arguments) {
  StartUp(state, platform, arguments);
  try {
    for (;;) {
      const uint8_t key = MainMenu(state, platform);
      if (key == '5') return EndProgram(state.command_line, state.patch, platform, 0);
      if (key == 27) return EndProgram(state.command_line, state.patch, platform, 9);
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
    return EndProgram(state.command_line, state.patch, platform, 9);
  }
}

}  // namespace sonoflet
