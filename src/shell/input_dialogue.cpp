#include "shell/input_dialogue.h"

#include <array>

#include "base/numbers.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "platform/screen_text.h"
#include "shell/prompt_messages.h"

namespace sonoflet {
namespace {

constexpr std::size_t kInputLineLength = 40;
constexpr int kAnswerColumn = 30;
constexpr int kInputRow = 6;
constexpr int64_t kMaxRepeatCount = 65535;
constexpr std::size_t kHelpWidth = 76;

constexpr std::array<Bilingual, 5> kInputHelp = {{
    {" Enter name of the file to be used as basic waveform (or a sound, NAME.wav).",
     " Indtast navn på fil (uden \".pat\") eller lyd (NAVN.wav), der er udgangpunkt."},
    {" You can enter two file names followed by the influence (0-100) for file #2.",
     " Man kan indtaste to filnavne samt vægtningen (0-100) for fil nr. 2."},
    {" If entering \"+\" after the second file name, the file#2 will be appended.",
     " Hvis der tastes \"+\" efter filnavn nr. 2, vil denne lægges i forlængelse."},
    {" If entering \">\" or \"<\" after the second file name, the file#2 will become",
     " Hvis \">\" eller \"<\" indtastes vil fil nr. 2's data bruges som lydstyrke"},
    {" the volume (\"<\"=absolute volume) of the data of file#1.",
     " (\"<\"=absolut lydstyrke) for data i fil nr. 1."},
}};
// The fourth Danish line is padded one column short of the others.
constexpr std::size_t kShortDanishHelpLine = 3;
constexpr Bilingual kInputNameLabel = {" File name - in         : ", " Filnavn - ind          : "};

bool SameFileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The text before the first blank, and the rest after it.
std::string TakeToken(std::string& rest, bool& had_rest) {
  const auto blank = rest.find(' ');
  had_rest = blank != std::string::npos;
  std::string token = rest.substr(0, blank);
  rest = had_rest ? rest.substr(blank + 1) : std::string();
  return token;
}

void ReplaceFirst(std::string& line, char mark, const char* replacement) {
  if (const auto at = line.find(mark); at != std::string::npos) line.replace(at, 1, replacement);
}

// The marks become these numbers in the line before it is split: a mark typed onto a
// name stays part of the name, and a typed number means what its mark means.
constexpr const char* kAppendText = "200";
constexpr const char* kVolumeText = "300";
constexpr const char* kAbsoluteVolumeText = "400";
constexpr Real kAppendNumber = 200.0L;
constexpr Real kVolumeNumber = 300.0L;
constexpr Real kAbsoluteVolumeNumber = 400.0L;

// The combination of the line's third number: a mark's number, a mixing weight within
// -100..100, or anything else, which leaves the second file out.
Combination CombinationOf(Real number) {
  if (number == kAppendNumber) return {CombineMode::kAppend};
  if (number == kVolumeNumber) return {CombineMode::kVolume};
  if (number == kAbsoluteVolumeNumber) return {CombineMode::kAbsoluteVolume};
  if (number >= -100.0L && number <= 100.0L) return {CombineMode::kMix, number};
  return {CombineMode::kLeaveOut};
}

}  // namespace

void ShowInputHelp(Language language, TextScreen& screen) {
  screen.GotoXY(1, 15);
  for (std::size_t line = 0; line < kInputHelp.size(); ++line) {
    const bool short_line = line == kShortDanishHelpLine && !IsEnglish(language);
    screen.WriteLine(
        Padded(kInputHelp[line].In(language), short_line ? kHelpWidth - 1 : kHelpWidth));
  }
  WriteAt(screen, 4, 6, kInputNameLabel.In(language));
}

InputNames ParseInputLine(std::string line) {
  InputNames input;
  ReplaceFirst(line, '+', kAppendText);
  ReplaceFirst(line, '>', kVolumeText);
  ReplaceFirst(line, '<', kAbsoluteVolumeText);
  if (!line.empty() && line.back() == ' ') line.pop_back();

  bool more = false;
  input.input_name1 = TakeToken(line, more);
  if (more) input.input_name2 = TakeToken(line, more);
  if (more) input.combination = CombinationOf(ReadReal(TakeToken(line, more)));
  if (more) {
    const int64_t repeat = ReadInteger(TakeToken(line, more));
    input.repeat_count =
        repeat >= 1 && repeat <= kMaxRepeatCount ? static_cast<uint16_t>(repeat) : 1;
  }
  if (input.input_name1 == "-") input.input_name1 = kDefaultName;
  if (input.input_name2 == "-") input.input_name2 = input.input_name1;
  return input;
}

InputAnswer EnterInputNames(InputNames& input, const PatchSettings& patch, Language language,
                            Platform& platform) {
  TextScreen& screen = platform.text;
  ShowInputHelp(language, screen);
  bool refused = false;
  for (;;) {
    screen.GotoXY(kAnswerColumn, kInputRow);
    std::string line = ReadLine(screen, platform.keyboard, kInputLineLength);
    if (line.empty()) line = patch.last_patch_name;
    if (line == "*") return InputAnswer::kBackToMenu;
    input = ParseInputLine(std::move(line));
    if (NameStaysInFolder(input.input_name1) && NameStaysInFolder(input.input_name2)) break;
    // A name outside the folder is a typing mistake: the reason stands below the line,
    // and the line is cleared and asked again.
    ShowMessageAt(screen, kAnswerColumn, kInputRow + 1, kNameNotInFolder.In(language));
    ShowMessageAt(screen, kAnswerColumn, kInputRow, "");
    refused = true;
  }
  if (refused) ShowMessageAt(screen, kAnswerColumn, kInputRow + 1, "");
  if (SameFileName(input.input_name1, patch.patch_name)) {
    return InputAnswer::kBackToNamePrompt;
  }
  return InputAnswer::kLoad;
}

}  // namespace sonoflet
