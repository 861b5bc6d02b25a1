#include "platform/headless/stop_signals.h"

namespace sonoflet {
namespace {

// A handler is given no context: its flag is the one piece of state at namespace scope.
volatile std::sig_atomic_t stop_requested = 0;

extern "C" void OnStopSignal(int) {
  stop_requested = 1;
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
  stop_requested = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    replaced_[i] = previous_[i].sa_handler != SIG_IGN;
    if (replaced_[i]) sigaction(kSignals[i], &action, nullptr);
  }
}

StopSignalWatch::~StopSignalWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (replaced_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

bool StopSignalWatch::StopRequested() {
  return stop_requested != 0;
}

}  // namespace sonoflet
