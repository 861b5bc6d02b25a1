#include "platform/terminal/fatal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace sonoflet::terminal {
namespace {

constexpr std::array<int, 9> kFatalSignals = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                              SIGSEGV, SIGBUS, SIGFPE,  SIGILL};

// A signal handler is given no context, so what it restores has to live at namespace
// scope: the one place in the program that does so. Written only while no handler can
// run on it (armed is false), read only by the handler.
struct RestoreRecord {
  std::atomic<bool> armed{false};
  termios mode{};
  std::array<char, 256> reset{};
  std::size_t reset_length = 0;
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  std::array<bool, kFatalSignals.size()> installed{};
};
constinit RestoreRecord record;

void OnFatalSignal(int signal_number) {
  if (record.armed.exchange(false)) {
    // Only async-signal-safe calls here.
    ssize_t written = write(STDOUT_FILENO, record.reset.data(), record.reset_length);
    (void)written;
    tcsetattr(STDIN_FILENO, TCSANOW, &record.mode);
  }
  // Whoever handled the signal before (often nobody: the default action) takes it
  // over. The signal is blocked while this runs and arrives as soon as it returns; a
  // fault happens again when the faulting instruction runs again.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == signal_number) sigaction(signal_number, &record.previous[i], nullptr);
  }
  raise(signal_number);
}

void StoreReset(const std::string& reset_sequence) {
  record.reset_length = std::min(reset_sequence.size(), record.reset.size() - 1);
  std::memcpy(record.reset.data(), reset_sequence.data(), record.reset_length);
}

}  // namespace

FatalSignalGuard::FatalSignalGuard(const termios& saved_mode, const std::string& reset_sequence) {
  record.armed = false;
  record.mode = saved_mode;
  StoreReset(reset_sequence);
  record.armed = true;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    // An ignored signal (a hang-up under nohup) stays ignored.
    sigaction(kFatalSignals[i], nullptr, &record.previous[i]);
    record.installed[i] = record.previous[i].sa_handler != SIG_IGN;
    if (record.installed[i]) sigaction(kFatalSignals[i], &action, nullptr);
  }
}

FatalSignalGuard::~FatalSignalGuard() {
  record.armed = false;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (record.installed[i]) sigaction(kFatalSignals[i], &record.previous[i], nullptr);
  }
}

void FatalSignalGuard::SetResetSequence(const std::string& reset_sequence) {
  const bool was_armed = record.armed.exchange(false);
  StoreReset(reset_sequence);
  record.armed = was_armed;
}

void FatalSignalGuard::Disarm() {
  record.armed = false;
}

}  // namespace sonoflet::terminal
