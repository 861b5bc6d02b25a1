#pragma once
// Puts the terminal back when a signal ends the program (a crash, an abort, a kill),
// then lets the signal take its usual course, so that a shell is never left in raw
// mode on the program's screen.

#include <termios.h>

#include <csignal>
#include <string>

namespace sonoflet::terminal {

class FatalSignalGuard {
 public:
  // `saved_mode` is the terminal mode to go back to, `reset_sequence` what to write to
  // the terminal to leave the program's screen (at most 255 bytes are kept).
  FatalSignalGuard(const termios& saved_mode, const std::string& reset_sequence);
  // Puts the handlers that were there before back.
  ~FatalSignalGuard();
  FatalSignalGuard(const FatalSignalGuard&) = delete;
  FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

  // Changes what a signal writes (the reset sequence is known only once the terminal
  // description has been read).
  static void SetResetSequence(const std::string& reset_sequence);
  // After the terminal has been restored in the ordinary way: a signal from now on has
  // nothing to put back.
  static void Disarm();
};

}  // namespace sonoflet::terminal
