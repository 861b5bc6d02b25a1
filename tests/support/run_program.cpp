/*
 * Runs the programs under test as child processes in a scratch directory and collects what they
 * leave behind. A finished run goes through one function that forks, prepares the child, waits
 * with a deadline and returns status and output; the other run helpers only choose the program and
 * its arguments. A second path starts a program and leaves it running, to be signalled and waited
 * for later. Both paths share the exec step and the translation of wait statuses, so their results
 * can be compared alike.
 */
#include "support/run_program.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace sonoflet::testing {

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  // The process id and a random number keep test processes that run at the same time out of each
  // other's directories.
  path_ = std::filesystem::temp_directory_path() /
          ("sonoflet-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the whole test process.
  std::filesystem::remove_all(path_, ignored);
}

// A missing file reads as an empty string, just like an empty file; Exists tells the two apart.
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

constexpr uid_t kNobody = 65534;

void SetLimit(int resource, const std::optional<uint64_t>& value) {
  if (!value) return;
  // The soft and the hard limit are set alike, so an ordinary user's program cannot raise its
  // limit again.
  const rlimit limit{static_cast<rlim_t>(*value), static_cast<rlim_t>(*value)};
  // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
  // otherwise run or be flushed a second time.
  if (setrlimit(resource, &limit) != 0) _exit(126);
}

[[noreturn]] void ExecProgram(const std::string& program,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must be complete before they are taken;
  // adding to it later could move the strings.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // execv searches no PATH and takes a relative name from the directory the child has changed to.
  // It returns only on failure, which then shows as status 127.
  execv(argv[0], argv.data());
  _exit(127);
}

int StatusOf(int raw) {
  // As in a shell, an exit with 3 gives 3, and an end by SIGKILL (9) gives 137.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

}  // namespace

RunResult RunProgramAt(std::string program, const ScratchDirectory& directory,
                       const std::vector<std::string>& arguments, const RunOptions& options) {
  const std::filesystem::path error_file = directory.path() / ".stderr";
  const std::filesystem::path output_file = directory.path() / ".stdout";
  // Only root can change to another user; tests run by an ordinary user already meet the wish and
  // go on unchanged.
  const bool become_nobody = options.as_ordinary_user && getuid() == 0;
  if (become_nobody) {
    std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
    // The build may lie in a folder closed to other users (a fresh clone in a private
    // temporary folder): the user runs a copy from the scratch directory instead.
    const auto copy = directory.path() / "sonoflet-program";
    // The copy stays in the scratch directory after the run, so a second run there must be allowed
    // to replace it.
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    program = copy.string();
  }
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.path().c_str()) != 0) _exit(127);
    // The output files are opened before the change of user and before the limits, so neither can
    // get in the way of the redirection.
    std::FILE* err = std::freopen(error_file.c_str(), "w", stderr);
    (void)err;
    std::FILE* out = std::freopen(output_file.c_str(), "w", stdout);
    (void)out;
    std::FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    for (const std::string& change : options.environment) {
      const auto equals = change.find('=');
      // The split is at the first equals sign, so "A=b=c" sets A to "b=c", and "A=" sets it to an
      // empty value rather than removing it.
      if (equals == std::string::npos) {
        unsetenv(change.c_str());
      } else {
        setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
      }
    }
    if (become_nobody) {
      // The groups must go first: after setuid the process no longer has the right to change them.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
    }
    // The program starts with standard input, output and error only, as from a shell.
    close_range(3, ~0u, 0);
    // An ignored signal stays ignored across exec, so a write past the limit returns an error to
    // the program instead of ending it.
    if (options.file_size_bytes) signal(SIGXFSZ, SIG_IGN);
    SetLimit(RLIMIT_FSIZE, options.file_size_bytes);
    SetLimit(RLIMIT_AS, options.address_space_bytes);
    SetLimit(RLIMIT_NOFILE, options.open_files);
    ExecProgram(program, arguments);
  }
  int raw = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // With WNOHANG the result is 0 while the child runs, so the loop looks again about every 2 ms
  // until the child ends or the deadline passes.
  while (waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // This wait collects the killed child, so that no zombie is left and raw holds its final
      // status.
      waitpid(child, &raw, 0);
      break;
    }
    usleep(2000);
  }
  RunResult result;
  result.status = StatusOf(raw);
  result.standard_error = directory.Read(".stderr");
  result.standard_output = directory.Read(".stdout");
  // Both files are removed once read, so a test that lists the directory does not find them among
  // the program's own files.
  std::filesystem::remove(error_file);
  std::filesystem::remove(output_file);
  return result;
}

RunResult RunSonoflet(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  return RunProgramAt(ProgramPath(), directory, arguments, options);
}

RunResult RunPatTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments) {
  return RunProgramAt(PatToolPath(), directory, arguments);
}

RunResult RunScript(const ScratchDirectory& directory, const std::string& keys,
                    const std::vector<std::string>& extra, const RunOptions& options) {
  std::vector<std::string> arguments = {"--ui=headless", "--keys=" + keys};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return RunSonoflet(directory, arguments, options);
}

// Unlike RunProgramAt, this leaves standard output shared with the test process and sets no time
// limit.
RunningProgram::RunningProgram(const ScratchDirectory& directory,
                               const std::vector<std::string>& arguments) {
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(directory.path().c_str()) != 0) _exit(127);
    std::FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    std::FILE* err = std::freopen("/dev/null", "w", stderr);
    (void)err;
    ExecProgram(ProgramPath(), arguments);
  }
}

RunningProgram::~RunningProgram() {
  // A negative status_ means the child has not been collected yet. Once it has, its process id may
  // belong to another process and must not be signalled.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void RunningProgram::Signal(int signal_number) const {
  if (pid_ > 0 && status_ < 0) kill(pid_, signal_number);
}

int RunningProgram::Wait() {
  // The status is kept, because a child can be collected only once; later calls return the same
  // value.
  if (status_ < 0) {
    int raw = 0;
    waitpid(pid_, &raw, 0);
    status_ = StatusOf(raw);
  }
  return status_;
}

std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  // Only the directory itself is searched, not its subdirectories, and the names come in no
  // particular order.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".sonoflet-")) names.push_back(name);
  }
  return names;
}

}  // namespace sonoflet::testing
