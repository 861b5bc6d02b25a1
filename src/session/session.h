#pragma once
// sonoflet-session: the caller that runs sonoflet in a loop. Each run reads the
// parameter file at its start and writes it back at its end (arguments "(" and ")"),
// so the settings carry over from run to run. After exit status 0 the session plays
// the scale with the patch named in sonoflet.cfg and starts the program again; after
// 9 it ends; any other status is explained and becomes the session's own.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/last_patch.h"

namespace sonoflet {

// The session's own exit statuses besides the program's.
inline constexpr int kSessionUsageStatus = 64;
inline constexpr int kPlayerFailedStatus = 69;
inline constexpr int kProgramNotRunStatus = 127;

struct SessionOptions {
  std::optional<std::string> wav_file;   // --wav FILE / --wav=FILE
  std::vector<std::string> front_end;    // passed to every run as they are
  std::vector<std::string> key_scripts;  // --keys=... / --keys-file=..., one per run
  bool help = false;
  bool version = false;
};

struct SessionUsageError {
  std::string message;
};

std::variant<SessionOptions, SessionUsageError> ParseSessionArguments(
    const std::vector<std::string>& arguments);

std::string SessionUsageText();

// The arguments of run `run_index` (from 0): the front-end options, that run's key
// script option, then "(" and ")".
std::vector<std::string> ProgramArguments(const std::string& program, const SessionOptions& options,
                                          std::size_t run_index);

// What an exit status of the program means, in a few words.
std::string ExitStatusMeaning(int status);

// A text as the session may print it: control bytes (C0, DEL, and C1 in UTF-8) and
// bytes that are no UTF-8 become \xHH, so that a crafted name cannot steer the
// terminal.
std::string VisibleText(std::string_view text);

// True when the file begins like a GF1 patch.
bool LooksLikePatch(const std::filesystem::path& file);

// The program to run: `sonoflet` beside this executable, else the one in PATH.
std::string ProgramBeside(const std::filesystem::path& this_executable);

// Runs the loop in the current folder; the session's exit status.
int RunSession(const SessionOptions& options, const std::string& program);

}  // namespace sonoflet
