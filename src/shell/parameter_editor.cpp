#include "shell/parameter_editor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/numbers.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"
#include "shell/main_menu.h"
#include "shell/parameter_file.h"
#include "shell/prompt_messages.h"
#include "state/file_messages.h"

namespace sonoflet {
namespace {

constexpr int kInputColumn = 17;
constexpr int kLengthRow = 2;
constexpr int kFirstParameterRow = 3;
constexpr std::size_t kParameterAnswerLength = 255;
constexpr Real kLongestLength = 150.0L;
constexpr int64_t kLargestParameter = 65535;
// Messages stand on their line behind the value, clear of a short answer.
constexpr int kMessageColumn = 40;

constexpr Bilingual kOutOfRange = {"Only 0..65535", "Kun 0..65535"};
constexpr Bilingual kLengthName = {"Length", "Længde"};

constexpr std::array<std::string_view, kPatchParameterCount> kParameterNames = {
    "Vibrato #1", "Vibrato #2", "Vibrato #3", "Tremolo #1", "Tremolo #2", "Tremolo #3", "ADSR #1",
    "ADSR #2",    "ADSR #3",    "ADSR #4",    "ADSR #5",    "ADSR #6",    "ADSR #7",    "ADSR #8",
    "ADSR #9",    "ADSR #10",   "ADSR #11",   "ADSR #12",   "Balance"};

int ParameterRow(std::size_t index) {
  return kFirstParameterRow + static_cast<int>(index);
}

void WriteParameterLines(const PatchSettings& patch, TextScreen& screen) {
  screen.GotoXY(1, kFirstParameterRow);
  for (std::size_t k = 0; k < kPatchParameterCount; ++k) {
    screen.WriteLine(ParameterLabel(kParameterNames[k]) +
                     std::to_string(patch.patch_parameters[k]));
  }
}

// The length as the form shows it, cut toward zero. The command line sets no limit on
// the length, and the form is where a length that no file can hold is put right, so it
// shows lengths beyond the 64-bit integers too instead of stopping there.
std::string CutLengthText(Real length) {
  constexpr Real kLargestShortText = 1e18L;
  if (std::fabs(length) < kLargestShortText) return std::to_string(TruncateToInteger(length));
  std::array<char, 5000> digits{};  // the largest long double has 4933 digits
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), std::trunc(length),
                                 std::chars_format::fixed, 0);
  return std::string(digits.data(), end.ptr);
}

// Rows 1 to 21 in full: the empty first row, the length and the parameters.
void WriteForm(const PatchSettings& patch, const ColourSettings& colours, Language language,
               TextScreen& screen) {
  ClearTextScreen(colours, screen);
  screen.WriteLine();
  const std::string_view length_name = kLengthName.In(language);
  screen.WriteLine(ParameterLabel(length_name) + CutLengthText(patch.patch_length));
  WriteParameterLines(patch, screen);
}

const Bilingual* LoadParameters(PatchSettings& patch, const std::string& answer) {
  if (!NameStaysInFolder(answer.substr(1))) return &kNameNotInFolder;
  return FileMessage([&]() -> const Bilingual* {
    switch (ReadParameterFile(patch, answer)) {
      case ParameterFileRead::kTooShort:
        return &kFileTooShort;
      case ParameterFileRead::kTooLarge:
        return &kFileTooLarge;
      case ParameterFileRead::kRead:
      case ParameterFileRead::kMissing:
        break;
    }
    return nullptr;
  });
}

const Bilingual* SaveParameters(const CommandLine& command_line, const PatchSettings& patch,
                                const std::string& answer) {
  if (!NameStaysInFolder(ParameterFileNameForWriting(command_line, answer))) {
    return &kNameNotInFolder;
  }
  return FileMessage([&]() -> const Bilingual* {
    WriteParameterFile(command_line, patch, answer);
    return nullptr;
  });
}

// What the length line's answer did.
struct LengthAnswer {
  bool restarts_form = false;          // a parameter file was loaded or saved (or tried)
  const Bilingual* message = nullptr;  // why the file could not be used
};

LengthAnswer AskLength(CommandLine& command_line, PatchSettings& patch, Platform& platform) {
  platform.text.GotoXY(kInputColumn, kLengthRow);
  std::string& answer = command_line.parameter_file_name;
  answer = ReadLine(platform.text, platform.keyboard, kNameLength);
  if (answer == "(") answer = std::string("(") + kDefaultName;
  if (answer.starts_with("(")) return {true, LoadParameters(patch, answer)};
  if (answer.starts_with(")")) return {true, SaveParameters(command_line, patch, answer)};
  if (!answer.empty()) patch.patch_length = ReadReal(answer);
  return {};
}

}  // namespace

std::string ParameterLabel(std::string_view name) {
  std::string label = Padded("  " + std::string(name), 14);
  label += ':';
  label.append(11, ' ');
  return label;
}

void ParameterEditor(ProgramState& state, Platform& platform) {
  TextScreen& screen = platform.text;
  PatchSettings& patch = state.patch;
  const Bilingual* message = nullptr;
  for (;;) {
    WriteForm(patch, state.colours, state.language, screen);
    if (message != nullptr) {
      ShowMessageAt(screen, kMessageColumn, kLengthRow, message->In(state.language));
    }
    const LengthAnswer length = AskLength(state.command_line, patch, platform);
    if (!length.restarts_form) break;
    message = length.message;
  }

  if (patch.patch_length > kLongestLength || patch.patch_length < 0.0L) patch.patch_length = 1.0L;
  WriteParameterLines(patch, screen);

  for (std::size_t k = 0; k < kPatchParameterCount; ++k) {
    for (;;) {
      screen.GotoXY(kInputColumn, ParameterRow(k));
      const std::string answer = ReadLine(screen, platform.keyboard, kParameterAnswerLength);
      if (answer.empty()) break;
      const int64_t value = ReadInteger(answer);
      if (value >= 0 && value <= kLargestParameter) {
        patch.patch_parameters[k] = static_cast<uint16_t>(value);
        break;
      }
      // A value out of range is a typing mistake: the form is drawn afresh (a long
      // answer may have run over the lines below) and the line asked again.
      WriteForm(patch, state.colours, state.language, screen);
      ShowMessageAt(screen, kMessageColumn, ParameterRow(k), kOutOfRange.In(state.language));
    }
  }
}

}  // namespace sonoflet
