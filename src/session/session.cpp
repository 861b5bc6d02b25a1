/*
 * Runs the program again and again and lets its exit status choose the next step. RunSession
 * builds each command line with ProgramArguments and waits in RunChild; status 0 leads to
 * PlayLastPatch, 9 ends the loop, and any other status is explained and handed on. The patch name
 * travels through a file in the current folder, which PlayLastPatch reads afresh after a run and
 * checks before calling the player. Messages printed with Say go through VisibleText first.
 */
#include "session/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/codepage.h"
#include "base/last_patch.h"
#include "base/utf8.h"
#include "session/child_process.h"
#include "session/player.h"

namespace sonoflet {
namespace {

constexpr int kMenuF5Status = 0;
constexpr int kMenuEscapeStatus = 9;

// Every message may carry a name from sonoflet.cfg or the command line.
void Say(const std::string& text) {
  std::fprintf(stderr, "sonoflet-session: %s\n", VisibleText(text).c_str());
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789abcdef";
  for (char c : bytes) {
    // Without the cast a byte from 0x80 up could be negative and index outside kHex. ESC (0x1B)
    // gives the digits 1 and b, so it is written as the four characters \x1b.
    const auto byte = static_cast<uint8_t>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xFu];
  }
}

bool IsKeyScriptOption(const std::string& argument) {
  return argument.starts_with("--keys=") || argument.starts_with("--keys-file=");
}

}  // namespace

// Reads from left to right and stops at the first bad argument. --help and --version only set
// flags, so a bad argument after them is still an error; of several --wav options the last one
// counts.
std::variant<SessionOptions, SessionUsageError> ParseSessionArguments(
    const std::vector<std::string>& arguments) {
  SessionOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--wav") {
      if (i + 1 == arguments.size()) return SessionUsageError{"--wav needs a file name"};
      options.wav_file = arguments[++i];
    } else if (argument.starts_with("--wav=")) {
      options.wav_file = argument.substr(6);
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (IsKeyScriptOption(argument)) {
      options.key_scripts.push_back(argument);
    } else if (argument.starts_with("--") && argument != "--") {
      options.front_end.push_back(argument);
    } else {
      return SessionUsageError{"unexpected argument '" + argument +
                               "': the session takes options only (see --help)"};
    }
    // Catches `--wav=` as well as `--wav ''`, so a set wav_file in the returned options is never
    // empty.
    if (options.wav_file && options.wav_file->empty()) {
      return SessionUsageError{"--wav needs a file name"};
    }
  }
  return options;
}

std::string SessionUsageText() {
  return "Usage: sonoflet-session [--wav FILE] [front-end options]\n"
         "\n"
         "Runs sonoflet again and again in the current folder with the arguments \"(\" and\n"
         "\")\", so that sonoflet.def carries the patch settings from one run to the next.\n"
         "After F5 (exit status 0) it plays a C major scale, up and down, with the patch\n"
         "named in sonoflet.cfg through TiMidity++ and starts sonoflet again; after Escape\n"
         "(status 9) it ends. Any other status is explained and becomes its own.\n"
         "\n"
         "  --wav FILE     render the scale to FILE (a WAV file) instead of the sound device\n"
         "  --help         this text; sonoflet --help lists the front-end options\n"
         "  --version      the version\n"
         "\n"
         "Every other option beginning with -- goes to sonoflet as it is (--ui=, --screen=,\n"
         "--no-graphics, --clock=, ...). Each --keys= or --keys-file= option is the key\n"
         "script of one run, in order; when a run has used the last of them the session\n"
         "ends after it.\n"
         "\n"
         "Exit status: 0 when the session is ended with Escape (or its key scripts are used\n"
         "up), sonoflet's status when it ended otherwise, 64 for a bad option, 69 when\n"
         "TiMidity++ could not play, 127 when sonoflet could not be started.\n";
}

std::vector<std::string> ProgramArguments(const std::string& program, const SessionOptions& options,
                                          std::size_t run_index) {
  std::vector<std::string> arguments = {program};
  arguments.insert(arguments.end(), options.front_end.begin(), options.front_end.end());
  // A run beyond the last script gets no script option; RunSession ends before that unless no
  // scripts were given at all.
  if (run_index < options.key_scripts.size()) {
    arguments.push_back(options.key_scripts[run_index]);
  }
  arguments.insert(arguments.end(), {"(", ")"});
  return arguments;
}

std::string ExitStatusMeaning(int status) {
  switch (status) {
    case 0:
      return "F5: play the scale with the last patch";
    case 1:
      return "the graphics screen cannot start";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 9:
      return "Escape: end";
    case 64:
      return "bad front-end option or key script";
    case 100:
      return "disk read error (read past the end of a file)";
    case 101:
      return "disk write error";
    case 201:
      return "range check error";
    case 203:
      return "out of memory (heap overflow)";
    case 205:
      return "floating-point overflow";
    case 207:
      return "invalid floating-point operation";
    case 250:
      return "the key script ran out";
    default:
      break;
  }
  // 128 + the signal number, as RunChild forms it, for signals 1 to 64: 139 is signal 11. A status
  // outside 129 to 192 that has no case above is unknown.
  if (status > 128 && status < 128 + 65) {
    const char* name = strsignal(status - 128);
    return std::string("ended by signal ") + std::to_string(status - 128) +
           (name != nullptr ? std::string(" (") + name + ")" : std::string());
  }
  return "unknown exit status";
}

std::string VisibleText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Utf8Character decoded = DecodeUtf8(text);
    // Bytes that do not decode are taken one at a time, so a valid character right after a broken
    // one is still found.
    const std::size_t length = decoded.status == Utf8Character::Status::kValid ? decoded.length : 1;
    const char32_t c = decoded.character;
    // U+0080 to U+009F are control characters too: U+009B, in UTF-8 C2 9B, comes out as \xc2\x9b.
    // A newline is escaped as well, so a name cannot begin a line of its own.
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    if (decoded.status != Utf8Character::Status::kValid || control) {
      AppendEscaped(out, text.substr(0, length));
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return out;
}

bool LooksLikePatch(const std::filesystem::path& file) {
  // Only a regular file: a FIFO would keep the read waiting for ever.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  char magic[10] = {};
  in.read(magic, sizeof magic);
  // Ten bytes are read but nine compared, so a file of nine bytes or fewer fails through the
  // stream state even if it begins rightly.
  return in && std::memcmp(magic, "GF1PATCH1", 9) == 0;
}

std::string ProgramBeside(const std::filesystem::path& this_executable) {
  const std::filesystem::path beside = this_executable.parent_path() / "sonoflet";
  // With an empty path `beside` would be a plain "sonoflet" in the current folder; that case goes
  // to the PATH lookup instead, which execvp does for a name without a '/'.
  if (!this_executable.empty() && access(beside.c_str(), X_OK) == 0) return beside.string();
  return "sonoflet";
}

namespace {

// Plays the scale with the last patch. False when the player could not play.
bool PlayLastPatch(const SessionOptions& options) {
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(kLastPatchFileName, error)) {
    in.open(kLastPatchFileName, std::ios::binary);
  }
  if (!in.is_open()) {
    Say("no patch has been made here yet (sonoflet.cfg is missing): nothing to play");
    return true;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::optional<std::string> patch = PatchFileFromLastPatchText(text);
  if (!patch) {
    Say("sonoflet.cfg names no patch: nothing to play");
    return true;
  }
  if (!LooksLikePatch(*patch)) {
    Say(*patch + " is missing, empty or not a patch: nothing to play");
    return true;
  }
  const PlayResult played = PlayScale(*patch, options.wav_file);
  switch (played.outcome) {
    case PlayOutcome::kPlayed:
      if (options.wav_file) Say("the scale with " + *patch + " is in " + *options.wav_file);
      return true;
    case PlayOutcome::kStopped:
      Say("the scale was stopped");
      return true;
    case PlayOutcome::kPlayerFailed:
      std::fputs(played.player_output.c_str(), stderr);
      if (!played.player_output.empty() && played.player_output.back() != '\n') {
        std::fputc('\n', stderr);
      }
      Say(played.message);
      return false;
  }
  return false;
}

}  // namespace

int RunSession(const SessionOptions& options, const std::string& program) {
  for (std::size_t run = 0;; ++run) {
    const ChildResult ended = RunChild(ProgramArguments(program, options, run));
    if (!ended.started) {
      Say(ended.start_error);
      return kProgramNotRunStatus;
    }
    if (ended.status == kMenuEscapeStatus) return 0;
    // A program ended by a signal arrives here as 128 + its number, so one stopped by SIGINT ends
    // the session with 130.
    if (ended.status != kMenuF5Status) {
      Say("sonoflet ended with status " + std::to_string(ended.status) + ": " +
          ExitStatusMeaning(ended.status));
      return ended.status;
    }
    if (!PlayLastPatch(options)) return kPlayerFailedStatus;
    // Tested after the play, so the last script's patch is heard too. With two scripts, run 0
    // compares 1 with 2 and goes on, run 1 compares 2 with 2 and ends; without scripts the loop
    // ends only by Escape or a failure.
    if (!options.key_scripts.empty() && run + 1 >= options.key_scripts.size()) return 0;
  }
}

}  // namespace sonoflet
