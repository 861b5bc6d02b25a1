#pragma once
// Child processes, started with fork and execvp: the arguments go to the program as
// they are, never through a shell, so a patch name read from a file cannot become a
// command.

#include <optional>
#include <string>
#include <vector>

namespace sonoflet {

struct ChildOptions {
  // Where the child's standard output and standard error go together (created anew);
  // nothing means they stay the caller's.
  std::optional<std::string> output_file;
  // Standard input from /dev/null instead of the caller's.
  bool no_input = false;
  // The folder the child runs in; nothing means the caller's.
  std::optional<std::string> working_folder;
};

struct ChildResult {
  bool started = false;
  std::string start_error;  // why the program could not be started
  int status = -1;          // the exit status, or 128 + the signal number
  int signal = 0;           // the signal that ended the child, 0 if it exited
};

// Runs `arguments` (arguments[0] is looked up in PATH unless it holds a '/') and
// waits for it to end.
ChildResult RunChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

}  // namespace sonoflet
