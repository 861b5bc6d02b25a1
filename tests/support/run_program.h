#pragma once
// Runs the real program through the headless front end in a fresh directory.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sonoflet::testing {

struct RunResult {
  int status = -1;
  std::string standard_error;
  std::string standard_output;
};

// A scratch directory, removed with its files at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();

  const std::filesystem::path& path() const { return path_; }

  std::string Read(const std::string& name) const;
  std::vector<uint8_t> ReadBytes(const std::string& name) const;
  void Write(const std::string& name, const std::string& content) const;
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A text dump's lines, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// The program under test ($SONOFLET_BIN) and the source tree ($SONOFLET_SOURCE_DIR).
std::string ProgramPath();
std::string SourceDirectory();

// How a run is set up: as an ordinary user, with fewer resources, within a time, with a
// changed environment.
struct RunOptions {
  // Run as the user nobody (uid and gid 65534) when the tests run as root; the
  // directory is then opened to that user. Status 126 means that was impossible.
  bool as_ordinary_user = false;
  std::optional<uint64_t> open_files{};           // RLIMIT_NOFILE
  std::optional<uint64_t> file_size_bytes{};      // RLIMIT_FSIZE (SIGXFSZ ignored: writes fail)
  std::optional<uint64_t> address_space_bytes{};  // RLIMIT_AS
  int timeout_seconds = 60;                       // then the program is killed (status 137)
  // Changes to the program's environment: "NAME=VALUE" sets a variable, a plain "NAME"
  // removes it.
  std::vector<std::string> environment{};
};

// Runs `program` with these arguments (front-end options first) in `directory`.
RunResult RunProgramAt(std::string program, const ScratchDirectory& directory,
                       const std::vector<std::string>& arguments, const RunOptions& options = {});

// Runs the program under test; see RunProgramAt.
RunResult RunSonoflet(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// The program started in `directory` with these arguments and left running; Wait()
// gives its status (128 + the signal when a signal ended it).
class RunningProgram {
 public:
  RunningProgram(const ScratchDirectory& directory, const std::vector<std::string>& arguments);
  ~RunningProgram();  // kills a program that still runs
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  void Signal(int signal_number) const;
  int Wait();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// The names in `directory` that begin with ".sonoflet-": temporary files left behind.
std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& directory);

// The patch tool under test ($SONOFLET_PAT_BIN).
std::string PatToolPath();

// Runs the patch tool with these arguments in `directory`, its output kept.
using ToolResult = RunResult;
ToolResult RunPatTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments);

// Runs the headless program with a key script; extra arguments come after it.
RunResult RunScript(const ScratchDirectory& directory, const std::string& keys,
                    const std::vector<std::string>& extra = {}, const RunOptions& options = {});

}  // namespace sonoflet::testing
