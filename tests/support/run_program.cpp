#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace sonoflet::testing {

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("sonoflet-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> ScratchDirectory::ReadBytes(const std::string& name) const {
  const std::string text = Read(name);
  return {text.begin(), text.end()};
}

void ScratchDirectory::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << content;
}

void ScratchDirectory::WriteBytes(const std::string& name,
                                  const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool ScratchDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ProgramPath() {
  const char* path = std::getenv("SONOFLET_BIN");
  return path != nullptr ? path : "sonoflet";
}

std::string SourceDirectory() {
  const char* path = std::getenv("SONOFLET_SOURCE_DIR");
  return path != nullptr ? path : ".";
}

std::string PatToolPath() {
  const char* path = std::getenv("SONOFLET_PAT_BIN");
  return path != nullptr ? path : "sonoflet-pat";
}

namespace {

// Runs `program` in `directory` with standard input empty; standard output goes to
// `output_file` when one is named.
int RunIn(const ScratchDirectory& directory, const std::string& program,
          const std::vector<std::string>& arguments, const std::filesystem::path& error_file,
          const std::filesystem::path& output_file) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.path().c_str()) != 0) _exit(127);
    std::FILE* err = std::freopen(error_file.c_str(), "w", stderr);
    (void)err;
    std::FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    if (!output_file.empty()) {
      std::FILE* out = std::freopen(output_file.c_str(), "w", stdout);
      (void)out;
    }
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

}  // namespace

RunResult RunSonoflet(const ScratchDirectory& directory,
                      const std::vector<std::string>& arguments) {
  const std::filesystem::path error_file = directory.path() / ".stderr";
  RunResult result;
  result.status = RunIn(directory, ProgramPath(), arguments, error_file, {});
  result.standard_error = directory.Read(".stderr");
  std::filesystem::remove(error_file);
  return result;
}

ToolResult RunPatTool(const ScratchDirectory& directory,
                      const std::vector<std::string>& arguments) {
  const std::filesystem::path error_file = directory.path() / ".stderr";
  const std::filesystem::path output_file = directory.path() / ".stdout";
  ToolResult result;
  result.status = RunIn(directory, PatToolPath(), arguments, error_file, output_file);
  result.standard_error = directory.Read(".stderr");
  result.standard_output = directory.Read(".stdout");
  std::filesystem::remove(error_file);
  std::filesystem::remove(output_file);
  return result;
}

RunResult RunScript(const ScratchDirectory& directory, const std::string& keys,
                    const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {"--ui=headless", "--keys=" + keys};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return RunSonoflet(directory, arguments);
}

}  // namespace sonoflet::testing
