#include "shell/parameter_editor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "base/checked.h"
#include "base/numbers.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"
#include "shell/main_menu.h"
#include "shell/parameter_file.h"

namespace sonoflet {
namespace {

constexpr int kInputColumn = 17;
constexpr int kLengthRow = 2;
constexpr int kFirstParameterRow = 3;
constexpr std::size_t kParameterAnswerLength = 255;
constexpr Real kLongestLength = 150.0L;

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

// The length line; true when the answer loaded or saved a parameter file, which
// restarts the form.
bool AskLength(CommandLine& command_line, PatchSettings& patch, Platform& platform) {
  platform.text.GotoXY(kInputColumn, kLengthRow);
  std::string& answer = command_line.parameter_file_name;
  answer = ReadLine(platform.text, platform.keyboard, kNameLength);
  if (answer == "(") answer = std::string("(") + kDefaultName;
  if (answer.starts_with("(")) {
    ReadParameterFile(patch, answer);
    return true;
  }
  if (answer.starts_with(")")) {
    WriteParameterFile(command_line, patch, answer);
    return true;
  }
  if (!answer.empty()) patch.patch_length = ReadReal(answer);
  return false;
}

}  // namespace

std::string ParameterLabel(std::string_view name) {
  std::string label = Padded("  " + std::string(name), 14);
  label += ':';
  label.append(11, ' ');
  return label;
}

void ParameterEditor(ProgramState& state, Platform& platform) {
  do {
    WriteForm(state.patch, state.colours, state.language, platform.text);
  } while (AskLength(state.command_line, state.patch, platform));

  PatchSettings& patch = state.patch;
  if (patch.patch_length > kLongestLength || patch.patch_length < 0.0L) patch.patch_length = 1.0L;
  WriteParameterLines(patch, platform.text);

  for (std::size_t k = 0; k < kPatchParameterCount; ++k) {
    platform.text.GotoXY(kInputColumn, ParameterRow(k));
    const std::string answer = ReadLine(platform.text, platform.keyboard, kParameterAnswerLength);
    if (answer.empty()) continue;
    patch.patch_parameters[k] = CheckedNarrow<uint16_t>(ReadInteger(answer), "patch parameter");
  }
}

}  // namespace sonoflet
