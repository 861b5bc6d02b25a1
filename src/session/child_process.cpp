/*
 * Starts a program with fork and execvp and waits for it, telling a program that could not be
 * started from one that ran and failed. Parent and child share a close-on-exec pipe: a successful
 * exec closes the child's end and the parent reads nothing, while a failed step first sends its
 * number and errno. The parent reads the pipe, then waits for the child, and only then fills in
 * the result.
 */
#include "session/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace sonoflet {
namespace {

// Only async-signal-safe calls between fork and exec: the child reports a failed
// redirection or exec through the pipe as an errno value and a step number.
[[noreturn]] void ExecChild(const std::vector<char*>& argv, const ChildOptions& options,
                            const char* output_path, const char* folder, int report_fd) {
  auto fail = [report_fd](int step) {
    const int codes[2] = {step, errno};
    const ssize_t ignored = write(report_fd, codes, sizeof codes);
    (void)ignored;
  };
  // The session ignores Ctrl+C while a child runs; the child must not.
  struct sigaction default_action {};
  // Ignored signals stay ignored across exec, unlike caught ones, so the default has to be put
  // back here.
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGINT, &default_action, nullptr);
  sigaction(SIGQUIT, &default_action, nullptr);
  // The folder comes first, so a relative output path, or a program path with a '/' in it, is
  // taken from the new folder.
  if (folder != nullptr && chdir(folder) != 0) {
    fail(0);
    _exit(127);
  }
  if (options.no_input) {
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) {
      fail(1);
      _exit(127);
    }
    close(in);
  }
  if (output_path != nullptr) {
    const int out = open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) {
      fail(2);
      _exit(127);
    }
    close(out);
  }
  execvp(argv[0], argv.data());
  fail(3);
  _exit(127);
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
  ChildResult result;
  if (arguments.empty()) {
    result.start_error = "no program to run";
    return result;
  }
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const char* output_path = options.output_file ? options.output_file->c_str() : nullptr;
  const char* folder = options.working_folder ? options.working_folder->c_str() : nullptr;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.start_error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  const pid_t child = fork();
  if (child < 0) {
    result.start_error = std::string("cannot fork: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return result;
  }
  if (child == 0) {
    close(report[0]);
    ExecChild(argv, options, output_path, folder, report[1]);
  }
  // If the parent kept this end open, the read below would never see the end of the pipe after a
  // successful exec.
  close(report[1]);
  int codes[2] = {0, 0};
  ssize_t got = 0;
  do {
    got = read(report[0], codes, sizeof codes);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int raw = 0;
  // The child is reaped before the pipe's report is looked at, so a failed start leaves no zombie.
  while (waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) {
      result.start_error =
          std::string("cannot wait for ") + arguments[0] + ": " + std::strerror(errno);
      return result;
    }
  }
  if (got == static_cast<ssize_t>(sizeof codes)) {
    static constexpr const char* kSteps[] = {" (its folder)", " (its input)", " (its output file)",
                                             ""};
    const char* step = codes[0] >= 0 && codes[0] <= 3 ? kSteps[codes[0]] : "";
    result.start_error = "cannot run " + arguments[0] + step + ": " + std::strerror(codes[1]);
    return result;
  }
  result.started = true;
  if (WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    result.signal = WTERMSIG(raw);
    // As a shell reports it: SIGINT (2) gives 130. `signal` tells this from a program that itself
    // exits with 130.
    result.status = 128 + result.signal;
  }
  return result;
}

}  // namespace sonoflet
