#pragma once
// Run-time errors end the program at once: they travel as exceptions to one place in
// main, which restores the screen and exits with the error's number.

#include <stdexcept>
#include <string>

namespace sonoflet {

// The run-time error numbers that are also the program's exit statuses.
enum class ErrorNumber : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskRead = 100,  // read past the end of a file
  kDiskWrite = 101,
  kRangeCheck = 201,
  kHeapOverflow = 203,  // out of memory
  kFloatOverflow = 205,
  kInvalidFloat = 207,
};

class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(ErrorNumber number, const std::string& reason)
      : std::runtime_error(reason), number_(number) {}
  ErrorNumber number() const { return number_; }
  int status() const { return static_cast<int>(number_); }

 private:
  ErrorNumber number_;
};

// The graphics screen could not start; ends the program with status 1.
class GraphicsStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A headless key script has run out while the program waits for a key (status 250).
class KeyScriptEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "key script ended"; }
};

// The program is asked to stop: its window was closed, its terminal went away, or it
// got SIGINT, SIGTERM or SIGHUP. The front end raises this at the next key read, and the
// program ends as Escape in the main menu ends it, from wherever it is; a patch not yet
// saved is dropped, so files on disk stay as they were.
class CloseRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "the program was asked to stop"; }
};

// The error number for a failed open, create or rename, from errno.
ErrorNumber ErrorNumberFromErrno(int error_number);

// A file error that the user can put right where a name was typed (another name, a
// folder, room on the disk): not found, path not found, access denied, a read or write
// error. Running out of file handles is not one: nothing typed mends it.
bool IsFileProblem(ErrorNumber number);

[[noreturn]] void RaiseRangeError(const std::string& what);
[[noreturn]] void RaiseFileError(int error_number, const std::string& file_name);

}  // namespace sonoflet
