#include "platform/terminal/terminal_front_end.h"

// The terminal is painted from the views of terminal_view.h with the terminal's own
// strings (terminfo, read by terminal_description.cpp), keys are read as raw bytes from
// standard input and decoded by DecodeKey, so that every sequence the terminal sends is
// ours to interpret. At the start the terminal is asked what it can do beyond its
// description (terminal_replies.h): the kitty keyboard protocol, pixels.

#include <langinfo.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "base/errors.h"
#include "platform/frontend/loaded_sound_output.h"
#include "platform/frontend/render.h"
#include "platform/terminal/fatal_signals.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_description.h"
#include "platform/terminal/terminal_image.h"
#include "platform/terminal/terminal_paint.h"
#include "platform/terminal/terminal_replies.h"
#include "platform/terminal/terminal_view.h"

namespace sonoflet {
namespace {

using terminal::DecodedKey;
using terminal::TerminalView;

// How long the terminal may take to answer the start-up queries, over a slow
// connection too; a terminal that answers none of them costs this once.
constexpr int kReplyWaitMs = 1000;

// xterm: Alt as ESC and the key rather than the key's eighth bit.
constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\x1b[?1036l";
// Button presses, releases and the wheel, reported in the SGR form.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// The kitty keyboard protocol, disambiguating: Escape and the modified keys as "CSI u".
constexpr std::string_view kKittyKeysOn = "\x1b[>1u";
constexpr std::string_view kKittyKeysOff = "\x1b[<u";

// A line beside the editor's key help, and the note while a Tab prefix waits.
constexpr std::string_view kTabPrefixHelp = "TAB 1/2/3x: SH/CTRL/ALT";
constexpr std::array<std::string_view, 4> kTabPrefixNotes = {"", " TAB: SH+ ", " TAB: CTRL+ ",
                                                             " TAB: ALT+ "};

// Writes all of `bytes` to the terminal.
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, 100);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal has gone; the input side notices
    }
  }
}

// The Linux console's Shift/AltGr/Ctrl/Alt keys held now, or nothing on any other
// terminal.
std::optional<uint8_t> ConsoleShiftState() {
  char state = TIOCL_GETSHIFTSTATE;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return std::nullopt;
  return static_cast<uint8_t>(state);
}

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  std::optional<terminal::CellSizePixels> cell;  // where the terminal says
};

TerminalSize SizeOfTerminal() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{80, 24, std::nullopt};
  }
  TerminalSize result{size.ws_col, size.ws_row, std::nullopt};
  if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
    result.cell =
        terminal::CellSizePixels{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
  }
  return result;
}

// What the terminal was found able to do at the start.
struct TerminalFeatures {
  bool kitty_keys = false;
  terminal::ImageProtocol images = terminal::ImageProtocol::kNone;
  std::optional<terminal::CellSizePixels> reported_cell;  // from its reply
  bool linux_console = false;
};

// Everything the front end holds of the terminal, handed over once it is set up.
struct TerminalSession {
  terminal::TerminalDescription description;
  TerminalFeatures features;
  termios saved_mode{};
  std::unique_ptr<terminal::FatalSignalGuard> guard;
  int signal_fd = -1;
  sigset_t previous_mask{};
  bool locale_has_unicode = false;
  std::string leave_sequence;  // puts the terminal back as it was
  std::string early_input;     // keys typed while the terminal answered
};

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(Screens screens, const FrontEndOptions& options, TerminalSession session)
      : screens_(screens),
        fixed_clock_(options.clock),
        session_(std::move(session)),
        escape_wait_ms_(terminal::EscapeWaitMs(std::getenv("ESCDELAY"))),
        size_(SizeOfTerminal()),
        input_(std::move(session_.early_input)) {}

  ~TerminalFrontEnd() override { RestoreTerminal(); }

  uint8_t ReadKey() override {
    if (pending_code_) return TakePendingCode();
    for (;;) {
      while (!events_.empty()) {
        const InputEvent event = events_.front();
        events_.pop_front();
        if (event.kind == InputEvent::Kind::kKey) return Deliver(event.key);
      }
      WaitForEvents();
    }
  }

  InputEvent ReadInput() override {
    // The second code of an extended key read halfway comes as a character.
    if (pending_code_) return InputEvent{InputEvent::Kind::kKey, Key{false, TakePendingCode()}, {}};
    for (;;) {
      if (!events_.empty()) {
        const InputEvent event = events_.front();
        events_.pop_front();
        return event;
      }
      WaitForEvents();
    }
  }

  bool KeyPressed() override {
    if (pending_code_) return true;
    WaitForInput(0);
    TakeEvents(true);
    for (const InputEvent& event : events_) {
      if (event.kind == InputEvent::Kind::kKey) return true;
    }
    // A sequence still arriving counts: a key is on its way.
    return !input_.empty();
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
                    size_.columns, size_.rows, prefix_.tabs};
    if (shown_ && *shown_ == now) return;

    const auto placement = graphics ? PlaceOfImage() : std::nullopt;
    TerminalView view =
        placement  ? terminal::ViewUnderImage(screens_.graphics, size_.columns, size_.rows,
                                              placement->columns, placement->rows, kTabPrefixHelp)
        : graphics ? terminal::ViewOfGraphicsScreen(screens_.graphics, size_.columns, size_.rows,
                                                    kTabPrefixHelp)
                   : terminal::ViewOfTextScreen(screens_.text, size_.columns, size_.rows);
    if (!session_.locale_has_unicode) {
      view = terminal::ForCharacterSet(view, terminal::ShowableInLocale);
    }
    terminal::OverlayNote(view, kTabPrefixNotes[static_cast<std::size_t>(prefix_.tabs)]);

    std::string out;
    if (image_revision_ && !placement) {
      // Pixels are not cells: they go with a clear and a repaint of every cell.
      if (session_.features.images == terminal::ImageProtocol::kKitty) {
        out += terminal::KittyDeleteImages();
      }
      painted_.reset();
      image_revision_.reset();
    }
    if (!painted_ || painted_->columns != view.columns || painted_->rows != view.rows) {
      image_revision_.reset();
    }
    out += terminal::PaintView(painted_, view, session_.description.capabilities);
    if (placement && image_revision_ != screens_.graphics.Revision()) {
      out += ImageBytes(*placement);
      image_revision_ = screens_.graphics.Revision();
    }
    WriteAll(out);
    painted_ = std::move(view);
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
    int tabs = 0;
    bool operator==(const Shown&) const = default;
  };

  uint8_t TakePendingCode() {
    const uint8_t code = *pending_code_;
    pending_code_.reset();
    return code;
  }

  uint8_t Deliver(Key key) {
    if (!key.extended) return key.code;
    pending_code_ = key.code;
    return 0;
  }

  // Where the graphics screen stands as an image, on a terminal that draws pixels.
  std::optional<terminal::ImagePlacement> PlaceOfImage() const {
    if (session_.features.images == terminal::ImageProtocol::kNone) return std::nullopt;
    const auto cell = size_.cell ? size_.cell : session_.features.reported_cell;
    if (!cell) return std::nullopt;
    return terminal::PlaceImage(screens_.graphics.width(), screens_.graphics.height(),
                                size_.columns, size_.rows, *cell);
  }

  // The graphics screen's pixels at the top left.
  std::string ImageBytes(const terminal::ImagePlacement& placement) const {
    const IndexedImage image =
        terminal::Enlarged(RenderGraphicsScreen(screens_.graphics), placement.scale);
    std::string out = session_.description.capabilities.move_cursor(0, 0);
    if (session_.features.images == terminal::ImageProtocol::kKitty) {
      out += terminal::KittyDeleteImages();
      out += terminal::KittyImageOf(EncodePng(image));
    } else {
      out += terminal::SixelOf(image);
    }
    return out;
  }

  // Shows the screens, waits for input and decodes it into events; a sequence cut
  // short by a quiet input is taken for what its bytes are.
  void WaitForEvents() {
    Present();
    const int ready = WaitForInput(input_.empty() ? -1 : escape_wait_ms_);
    TakeEvents(!(ready == 0 && !input_.empty()));
  }

  // Decodes the input's whole keys and mouse events into `events_`.
  void TakeEvents(bool more_may_follow) {
    while (!input_.empty()) {
      DecodedKey decoded = terminal::DecodeKey(input_, more_may_follow);
      if (decoded.kind == DecodedKey::Kind::kNeedMore) return;
      input_.erase(0, decoded.length);
      if (decoded.kind == DecodedKey::Kind::kKey) {
        if (session_.features.linux_console) {
          if (const auto held = ConsoleShiftState()) {
            decoded = terminal::WithConsoleModifiers(decoded, *held);
          }
        }
        if (const auto key = terminal::ThroughTabPrefix(prefix_, decoded)) {
          events_.push_back(InputEvent{InputEvent::Kind::kKey, *key, {}});
        }
      } else if (decoded.kind == DecodedKey::Kind::kMouse) {
        if (const auto mouse = MouseEventOf(decoded.mouse)) {
          events_.push_back(InputEvent{InputEvent::Kind::kMouse, {}, *mouse});
        }
      }
    }
  }

  // A press of the left button or a turn of the wheel, at the screen's pixel under the
  // cell; other reports (releases, moves, other buttons) are no event.
  std::optional<MouseEvent> MouseEventOf(const terminal::MouseReport& report) const {
    using Button = terminal::MouseReport::Button;
    if (!report.pressed || report.motion || !painted_) return std::nullopt;
    const auto pixel = terminal::PixelOfCell(*painted_, report.column, report.row);
    switch (report.button) {
      case Button::kLeft:
        if (!pixel) return std::nullopt;
        return MouseEvent{MouseEvent::Action::kClick, pixel->x, pixel->y};
      case Button::kWheelUp:
      case Button::kWheelDown: {
        const auto action = report.button == Button::kWheelUp ? MouseEvent::Action::kWheelUp
                                                              : MouseEvent::Action::kWheelDown;
        const terminal::PixelPoint at = pixel.value_or(terminal::PixelPoint{});
        return MouseEvent{action, at.x, at.y};
      }
      default:
        return std::nullopt;
    }
  }

  // Waits up to `timeout_ms` (-1: no limit) for input bytes or a signal, and takes
  // them in. Returns 0 when nothing came. Throws CloseRequested once the terminal has
  // gone (hung up, or its input ended) or a stop signal has come.
  int WaitForInput(int timeout_ms) {
    if (hung_up_ || stop_requested_) throw CloseRequested();
    std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {session_.signal_fd, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready <= 0) return 0;
    if ((fds[1].revents & POLLIN) != 0) TakeSignals();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::array<char, 4096> buffer{};
      const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (count > 0) {
        input_.append(buffer.data(), static_cast<std::size_t>(count));
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        hung_up_ = true;
      }
    }
    if (hung_up_ || stop_requested_) throw CloseRequested();
    return ready;
  }

  void TakeSignals() {
    signalfd_siginfo info{};
    bool resized = false;
    while (read(session_.signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo == SIGHUP) hung_up_ = true;
      if (info.ssi_signo == SIGINT || info.ssi_signo == SIGTERM) stop_requested_ = true;
      if (info.ssi_signo == SIGWINCH) resized = true;
    }
    if (resized && !hung_up_) {
      size_ = SizeOfTerminal();
      shown_.reset();
      painted_.reset();
    }
  }

  void RestoreTerminal() {
    if (!active_) return;
    active_ = false;
    terminal::FatalSignalGuard::Disarm();
    WriteAll(session_.leave_sequence);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &session_.saved_mode);
    session_.guard.reset();
    close(session_.signal_fd);
    sigprocmask(SIG_SETMASK, &session_.previous_mask, nullptr);
  }

  Screens screens_;
  std::optional<TimeOfDay> fixed_clock_;
  TerminalSession session_;
  int escape_wait_ms_;
  TerminalSize size_;
  std::string input_;                    // bytes read and not yet taken as events
  std::deque<InputEvent> events_;        // decoded, not yet read
  std::optional<uint8_t> pending_code_;  // the second code of an extended key
  terminal::TabPrefix prefix_;
  std::optional<Shown> shown_;
  std::optional<TerminalView> painted_;     // what the terminal's cells show
  std::optional<uint64_t> image_revision_;  // the graphics screen the image shows
  bool active_ = true;
  bool hung_up_ = false;
  bool stop_requested_ = false;  // SIGINT or SIGTERM: end as Escape does
  bool finished_ = false;
  LoadedSoundOutput audio_;
};

// A terminal mode in which every key press arrives at once, as it is.
termios RawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

// Asks the terminal what it can do and waits for its answers; keys typed meanwhile are
// kept in `early_input`.
TerminalFeatures AskTheTerminal(bool linux_console, std::string& early_input) {
  TerminalFeatures features;
  features.linux_console = linux_console;
  // The console has no pixels and would show an APC string as text.
  WriteAll(terminal::StartupQueries(!linux_console));
  terminal::TerminalReplies replies;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
  while (!replies.complete) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    std::array<char, 1024> buffer{};
    const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (count <= 0) break;
    early_input.append(buffer.data(), static_cast<std::size_t>(count));
    terminal::TakeReplies(early_input, replies, true);
  }
  features.kitty_keys = replies.kitty_keyboard;
  features.reported_cell = replies.cell_size;
  if (replies.kitty_graphics) {
    features.images = terminal::ImageProtocol::kKitty;
  } else if (replies.sixel) {
    features.images = terminal::ImageProtocol::kSixel;
  }
  return features;
}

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
  TerminalSession session;
  session.locale_has_unicode = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  auto description = terminal::ReadTerminalDescription(std::getenv("COLORTERM"),
                                                       session.locale_has_unicode, error);
  if (!description) return nullptr;
  session.description = std::move(*description);

  if (tcgetattr(STDIN_FILENO, &session.saved_mode) != 0) {
    error = std::string("cannot read the terminal's mode: ") + std::strerror(errno);
    return nullptr;
  }
  // Installed before the terminal changes, so that a signal from now on puts it back.
  session.guard = std::make_unique<terminal::FatalSignalGuard>(session.saved_mode, std::string());

  // Size changes, the hang-up of the terminal and the stop signals arrive as a readable
  // descriptor, read beside the keys; a stop thus waits for the next key read, and a
  // file being written is finished first. A signal that was ignored when the program
  // started (a hang-up under nohup) stays so.
  sigset_t watched_signals;
  sigemptyset(&watched_signals);
  sigaddset(&watched_signals, SIGWINCH);
  for (const int stop_signal : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(stop_signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaddset(&watched_signals, stop_signal);
    }
  }
  sigprocmask(SIG_BLOCK, &watched_signals, &session.previous_mask);
  session.signal_fd = signalfd(-1, &watched_signals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (session.signal_fd < 0) {
    sigprocmask(SIG_SETMASK, &session.previous_mask, nullptr);
    error = std::string("cannot watch the terminal's signals: ") + std::strerror(errno);
    return nullptr;
  }

  const termios raw = RawMode(session.saved_mode);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const terminal::TerminalCapabilities& capabilities = session.description.capabilities;
  std::string leave = std::string(kMouseOff) + std::string(kMetaSendsEscapeOff) +
                      capabilities.reset + capabilities.show_cursor;
  // Without an alternate screen the program's screen is cleared at the end.
  leave += session.description.HasAlternateScreen() ? session.description.leave_screen
                                                    : capabilities.clear;
  terminal::FatalSignalGuard::SetResetSequence(leave);
  WriteAll(session.description.enter_screen + capabilities.hide_cursor +
           std::string(kMetaSendsEscapeOn) + std::string(kMouseOn));

  session.features = AskTheTerminal(ConsoleShiftState().has_value(), session.early_input);
  if (session.features.kitty_keys) {
    // Pushed on the alternate screen's stack, and popped before leaving it.
    WriteAll(kKittyKeysOn);
    leave = std::string(kKittyKeysOff) + leave;
  }
  if (session.features.images == terminal::ImageProtocol::kKitty) {
    leave = terminal::KittyDeleteImages() + leave;
  }
  session.leave_sequence = leave;
  terminal::FatalSignalGuard::SetResetSequence(leave);
  return std::make_unique<TerminalFrontEnd>(screens, options, std::move(session));
}

}  // namespace sonoflet
