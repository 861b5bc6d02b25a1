#pragma once
// SIGINT, SIGTERM and SIGHUP in a scripted run: the signal only notes that the program is
// to stop, and the next key read ends it as Escape in the main menu does. A signal that
// arrives while a file is being written thus lets the file be finished (or dropped)
// first, and nothing half-made is left behind.

#include <array>
#include <csignal>

namespace sonoflet {

class StopSignalWatch {
 public:
  // Installs the handlers; a signal that was ignored when the program started (a hang-up
  // under nohup) stays ignored.
  StopSignalWatch();
  // Puts back the handlers that were there before.
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;

  // Whether one of the signals has arrived since the watch began.
  static bool StopRequested();

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> replaced_{};
};

}  // namespace sonoflet
