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

// The patch tool under test ($SONOFLET_PAT_BIN).
std::string PatToolPath();

// Runs the patch tool with these arguments in `directory`; its standard output is kept.
struct ToolResult {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
};
ToolResult RunPatTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments);

// Runs the program with these arguments (front-end options first) in `directory`.
RunResult RunSonoflet(const ScratchDirectory& directory, const std::vector<std::string>& arguments);

// Runs the headless program with a key script; extra arguments come after it.
RunResult RunScript(const ScratchDirectory& directory, const std::string& keys,
                    const std::vector<std::string>& extra = {});

}  // namespace sonoflet::testing
