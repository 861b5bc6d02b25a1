#include "platform/terminal/terminal_front_end.h"

// ncurses draws; keys are read as raw bytes from standard input and decoded by
// DecodeKey, so that every sequence the terminal sends is ours to interpret.

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>

#include "base/errors.h"
#include "platform/frontend/loaded_sound_output.h"
#include "platform/frontend/render.h"
#include "platform/terminal/fatal_signals.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_view.h"

namespace sonoflet {
namespace {

using terminal::DecodedKey;
using terminal::TerminalView;
using terminal::ViewCell;

// How long the input must stay quiet after an ESC before it counts as the Escape key
// and not as the start of a key sequence.
constexpr int kEscapeWaitMs = 50;

// ncurses colour numbers of the PC colours 0..7 (the PC has blue where ANSI has red).
constexpr std::array<short, 8> kCursesColourOfPc = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                    COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                    COLOR_YELLOW, COLOR_WHITE};

// Which colours the terminal can show.
enum class ColourDepth { kNone, kEight, kSixteen };

std::string TerminfoString(const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(Screens screens, const FrontEndOptions& options, SCREEN* curses_screen,
                   int signal_fd, sigset_t previous_mask, bool locale_has_unicode,
                   std::unique_ptr<terminal::FatalSignalGuard> guard)
      : screens_(screens),
        fixed_clock_(options.clock),
        curses_screen_(curses_screen),
        signal_fd_(signal_fd),
        previous_mask_(previous_mask),
        locale_has_unicode_(locale_has_unicode),
        guard_(std::move(guard)) {
    SetUpColours();
    getmaxyx(stdscr, rows_, columns_);
  }

  ~TerminalFrontEnd() override { RestoreTerminal(); }

  uint8_t ReadKey() override {
    if (!pending_.empty()) {
      const uint8_t code = pending_.front();
      pending_.pop_front();
      return code;
    }
    for (;;) {
      Present();
      if (const auto key = TakeKey(true)) return Deliver(*key);
      const int ready = WaitForInput(input_.empty() ? -1 : kEscapeWaitMs);
      if (ready == 0 && !input_.empty()) {
        // Quiet after a partial sequence: it is what it is.
        if (const auto key = TakeKey(false)) return Deliver(*key);
      }
    }
  }

  bool KeyPressed() override {
    if (!pending_.empty()) return true;
    WaitForInput(0);
    // A sequence still arriving counts: a key is on its way.
    for (;;) {
      const DecodedKey decoded = terminal::DecodeKey(input_, true);
      if (decoded.kind != DecodedKey::Kind::kIgnored) return !input_.empty();
      input_.erase(0, decoded.length);
    }
  }

  TimeOfDay Now() override { return fixed_clock_ ? *fixed_clock_ : SystemTimeOfDay(); }

  void DelayMs(int milliseconds) override {
    Present();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      // Keys typed meanwhile are kept for later reads.
      WaitForInput(static_cast<int>(left.count()));
      Present();
    }
  }

  void Present() override {
    if (!active_) return;
    const bool graphics = screens_.graphics.IsOpen();
    const Shown now{graphics, graphics ? screens_.graphics.Revision() : screens_.text.Revision(),
                    columns_, rows_};
    if (shown_ && *shown_ == now) return;
    const TerminalView view =
        graphics ? terminal::ViewOfGraphicsScreen(screens_.graphics, columns_, rows_)
                 : terminal::ViewOfTextScreen(screens_.text, columns_, rows_);
    Paint(view);
    shown_ = now;
  }

  SoundOutput& Audio() override { return audio_; }

  void Finish(int) override {
    if (finished_) return;
    finished_ = true;
    audio_.Close();
    RestoreTerminal();
  }

 private:
  // What is on the terminal now, to redraw only on a change.
  struct Shown {
    bool graphics = false;
    uint64_t revision = 0;
    int columns = 0;
    int rows = 0;
    bool operator==(const Shown&) const = default;
  };

  uint8_t Deliver(Key key) {
    if (!key.extended) return key.code;
    pending_.push_back(key.code);
    return 0;
  }

  // The next whole key in the input, dropping bytes that are no key.
  std::optional<Key> TakeKey(bool more_may_follow) {
    while (!input_.empty()) {
      const DecodedKey decoded = terminal::DecodeKey(input_, more_may_follow);
      if (decoded.kind == DecodedKey::Kind::kNeedMore) return std::nullopt;
      input_.erase(0, decoded.length);
      if (decoded.kind == DecodedKey::Kind::kKey) return decoded.key;
    }
    return std::nullopt;
  }

  // Waits up to `timeout_ms` (-1: no limit) for input bytes or a signal, and takes
  // them in. Returns 0 when nothing came. Throws CloseRequested once the terminal has
  // gone (hung up, or its input ended).
  int WaitForInput(int timeout_ms) {
    if (hung_up_) throw CloseRequested();
    std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {signal_fd_, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready <= 0) return 0;
    if ((fds[1].revents & POLLIN) != 0) TakeSignals();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::array<char, 256> buffer{};
      const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (count > 0) {
        input_.append(buffer.data(), static_cast<std::size_t>(count));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        hung_up_ = true;
      }
    }
    if (hung_up_) throw CloseRequested();
    return ready;
  }

  void TakeSignals() {
    signalfd_siginfo info{};
    bool resized = false;
    while (read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGHUP) hung_up_ = true;
      if (info.ssi_signo == SIGWINCH) resized = true;
    }
    if (resized && !hung_up_) TakeResize();
  }

  void TakeResize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    }
    getmaxyx(stdscr, rows_, columns_);
    clearok(curscr, TRUE);
    shown_.reset();
  }

  void SetUpColours() {
    if (!has_colors() || start_color() == ERR) return;
    // Pair n shows colour n mod C on colour n div C. Pair 0 is the terminal's own and
    // stays unused: its combination, black on black, is drawn as blanks.
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      depth_ = ColourDepth::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      depth_ = ColourDepth::kEight;
    } else {
      return;
    }
    const int colours = ColoursShown();
    for (int pair = 1; pair < colours * colours; ++pair) {
      init_pair(static_cast<short>(pair), CursesColour(pair % colours),
                CursesColour(pair / colours));
    }
  }

  int ColoursShown() const { return depth_ == ColourDepth::kSixteen ? 16 : 8; }

  static short CursesColour(int pc_colour) {
    const short base = kCursesColourOfPc[static_cast<std::size_t>(pc_colour & 7)];
    return static_cast<short>(pc_colour >= 8 ? base + 8 : base);
  }

  struct CellLook {
    wchar_t character = L' ';
    attr_t attributes = A_NORMAL;
    short pair = 0;
  };

  CellLook LookOf(const ViewCell& cell) const {
    CellLook look{Showable(cell.glyph), cell.blink ? A_BLINK : A_NORMAL, 0};
    int foreground = cell.foreground;
    int background = cell.background;
    if (depth_ == ColourDepth::kNone) {
      if (background != 0) look.attributes |= A_REVERSE;
      if (foreground >= 8) look.attributes |= A_BOLD;
      return look;
    }
    if (depth_ == ColourDepth::kEight) {
      // Bright text colours are bold; backgrounds lose their brightness.
      if (foreground >= 8) look.attributes |= A_BOLD;
      foreground &= 7;
      background &= 7;
    }
    if (foreground == 0 && background == 0) {
      if ((look.attributes & A_BOLD) != 0) {
        // Dark grey on black: bold black shows as nothing on some terminals.
        look.attributes &= ~A_BOLD;
      } else {
        look.character = L' ';
      }
      foreground = 7;
    }
    look.pair = static_cast<short>(foreground + ColoursShown() * background);
    return look;
  }

  // The character itself when the terminal's character set has it, else a stand-in.
  wchar_t Showable(char32_t glyph) const {
    if (glyph < 128) return static_cast<wchar_t>(glyph);
    if (!locale_has_unicode_) {
      std::mbstate_t state{};
      std::array<char, MB_LEN_MAX> bytes{};
      if (std::wcrtomb(bytes.data(), static_cast<wchar_t>(glyph), &state) ==
          static_cast<std::size_t>(-1)) {
        return static_cast<wchar_t>(terminal::AsciiStandIn(glyph));
      }
    }
    return static_cast<wchar_t>(glyph);
  }

  void Paint(const TerminalView& view) {
    for (int row = 0; row < view.rows; ++row) {
      for (int column = 0; column < view.columns; ++column) {
        const CellLook look = LookOf(view.At(column, row));
        const std::array<wchar_t, 2> text = {look.character, L'\0'};
        cchar_t character{};
        setcchar(&character, text.data(), look.attributes, look.pair, nullptr);
        mvadd_wch(row, column, &character);
      }
    }
    if (view.cursor) {
      move(view.cursor->row, view.cursor->column);
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();
  }

  void RestoreTerminal() {
    if (!active_) return;
    active_ = false;
    terminal::FatalSignalGuard::Disarm();
    curs_set(1);
    endwin();
    delscreen(curses_screen_);
    guard_.reset();
    close(signal_fd_);
    sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
  }

  Screens screens_;
  std::optional<TimeOfDay> fixed_clock_;
  SCREEN* curses_screen_;
  int signal_fd_;
  sigset_t previous_mask_;
  bool locale_has_unicode_;
  std::unique_ptr<terminal::FatalSignalGuard> guard_;
  ColourDepth depth_ = ColourDepth::kNone;
  int columns_ = 0;
  int rows_ = 0;
  std::string input_;            // bytes read and not yet taken as keys
  std::deque<uint8_t> pending_;  // the second code of an extended key
  std::optional<Shown> shown_;
  bool active_ = true;
  bool hung_up_ = false;
  bool finished_ = false;
  LoadedSoundOutput audio_;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(Screens screens, const FrontEndOptions& options,
                                               std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error =
        "the terminal front end needs a terminal on standard input and output "
        "(--ui=headless runs without one)";
    return nullptr;
  }
  // Only the character type: number reading must not follow the user's locale.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool locale_has_unicode = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  termios saved_mode{};
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
    error = std::string("cannot read the terminal's mode: ") + std::strerror(errno);
    return nullptr;
  }
  // Installed before ncurses starts, so that it keeps its own hands off these signals.
  auto guard = std::make_unique<terminal::FatalSignalGuard>(saved_mode, std::string());

  // Size changes and the hang-up of the terminal arrive as a readable descriptor, read
  // beside the keys. A hang-up that was ignored when the program started stays so.
  sigset_t watched_signals;
  sigemptyset(&watched_signals);
  sigaddset(&watched_signals, SIGWINCH);
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler != SIG_IGN) {
    sigaddset(&watched_signals, SIGHUP);
  }
  sigset_t previous_mask;
  sigprocmask(SIG_BLOCK, &watched_signals, &previous_mask);
  const int signal_fd = signalfd(-1, &watched_signals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signal_fd < 0) {
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    error = std::string("cannot watch the terminal's signals: ") + std::strerror(errno);
    return nullptr;
  }

  SCREEN* curses_screen = newterm(nullptr, stdout, stdin);
  if (curses_screen == nullptr) {
    close(signal_fd);
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    const char* type = std::getenv("TERM");
    error = std::string("cannot use the terminal (TERM=") + (type != nullptr ? type : "") + ")";
    return nullptr;
  }
  set_term(curses_screen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);
  terminal::FatalSignalGuard::SetResetSequence(TerminfoString("sgr0") + TerminfoString("cnorm") +
                                               TerminfoString("rmcup"));
  return std::make_unique<TerminalFrontEnd>(screens, options, curses_screen, signal_fd,
                                            previous_mask, locale_has_unicode, std::move(guard));
}

}  // namespace sonoflet
