#pragma once
// Runs the real program through the headless front end in a fresh directory.

#include <cstdint>
#include <filesystem>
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

// Runs `program` with these arguments (front-end options first) in `directory`.
// `environment` changes the program's environment: "NAME=VALUE" sets a variable, a
// plain "NAME" removes it.
RunResult RunProgramAt(const std::string& program, const ScratchDirectory& directory,
                       const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});

// Runs the program under test; see RunProgramAt.
RunResult RunSonoflet(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});

// Runs the headless program with a key script; extra arguments come after it.
RunResult RunScript(const ScratchDirectory& directory, const std::string& keys,
                    const std::vector<std::string>& extra = {});

}  // namespace sonoflet::testing
