#include "shell/main_menu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "audition/audition.h"
#include "base/last_patch.h"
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

// Where p tells why the scale is not heard: the bottom row, under the menu's texts.
constexpr int kMessageColumn = 3;
constexpr int kMessageRow = TextScreen::kRows;
constexpr std::size_t kLastPatchTextLimit = 4096;
constexpr std::size_t kPatchLimit = 1 << 20;

// A regular file of at most `limit` bytes, whole; nothing for anything else. Never
// raises: a patch that cannot be read is only not heard.
std::optional<std::vector<uint8_t>> ReadSmallFile(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<std::size_t>(info.st_size) <= limit) {
    bytes.emplace(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes->resize(done);
  }
  close(fd);
  return bytes;
}

// The bytes of the patch that sonoflet.cfg names.
std::optional<std::vector<uint8_t>> LastPatchBytes() {
  const auto text = ReadSmallFile(kLastPatchFileName, kLastPatchTextLimit);
  if (!text) return std::nullopt;
  const auto file = PatchFileFromLastPatchText(std::string(text->begin(), text->end()));
  if (!file) return std::nullopt;
  return ReadSmallFile(*file, kPatchLimit);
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
  ShowMainMenu(platform.text, state.language, !FindHelpFile(state.language).empty());

  uint8_t code = 0;
  bool after_p = false;
  std::size_t message_length = 0;
  for (;;) {
    // Of an extended key only the second code counts.
    const Key key = ReadWholeKey(platform.keyboard);
    if (after_p) {
      // The key after p stops the scale and takes its message away, then acts as usual.
      platform.sound.Stop();
      WriteAt(platform.text, kMessageColumn, kMessageRow, std::string(message_length, ' '));
      after_p = false;
      message_length = 0;
    }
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
    code = key.code;
    if (code >= 59 && code <= 66) code = static_cast<uint8_t>(code - 10);
    if (code == 27 || (code >= '1' && code <= '8')) break;
  }

  if (code == '8') {
    state.language = IsEnglish(state.language) ? Language::kDanish : Language::kEnglish;
  }
  if (code == '7') HelpViewer(state.colours, platform, state.language);
  return code;
}

}  // namespace sonoflet
