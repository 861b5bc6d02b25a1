#include "platform/window/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <string_view>

#include "base/codepage.h"
#include "base/errors.h"
#include "platform/frontend/render.h"
#include "platform/window/sdl_allocations.h"
#include "platform/window/sdl_audio_output.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_geometry.h"
#include "platform/window/window_loader.h"

namespace sonoflet {
namespace {

// SDL turns SIGINT and SIGTERM into its quit event, which ends the program as Escape in
// the main menu does; a hang-up is passed on as SIGTERM to end it the same way.
extern "C" void PassHangUpOn(int) {
  raise(SIGTERM);
}

void PassHangUpToQuit() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = PassHangUpOn;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}

// The VGA cursor blinks with 8 frames on and 8 off at 70 frames a second, blinking
// text at half that rate (16 on, 16 off), in step with the cursor.
constexpr Uint32 kCursorHalfPeriodMs = 114;
constexpr Uint32 kBlinkHalfPeriodMs = 2 * kCursorHalfPeriodMs;
// While the program computes and only asks whether a key is waiting, the window looks
// at its events and redraws at most this often.
constexpr Uint32 kFrameMs = 16;
// Room left on the desktop for the window's frame when the first scale is chosen.
constexpr int kFrameAllowance = 64;

constexpr int kTextWidth = TextScreen::kColumns * 8;
constexpr int kTextHeight = TextScreen::kRows * 16;

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool AnyBlinkingCell(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      if ((screen.Cell(column, row).attribute & 0x80) != 0) return true;
    }
  }
  return false;
}

// What a frame shows.
struct FrameContent {
  bool graphics = false;
  uint64_t revision = 0;
  bool blink_visible = true;
  bool cursor_visible = true;
  bool operator==(const FrameContent&) const = default;
};

// A screen drawn into a texture. Four are kept, so that blinking text and the blinking
// cursor, with two phases each, only swap them.
struct Frame {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::optional<FrameContent> content;
};

// What the window shows; it is drawn again only when this changes.
struct ShownState {
  FrameContent content;
  int output_width = 0;
  int output_height = 0;
  bool operator==(const ShownState&) const = default;
};

class WindowFrontEnd : public FrontEnd {
 public:
  WindowFrontEnd(Screens screens, const FrontEndOptions& options)
      : screens_(screens), fixed_clock_(options.clock) {
    if (const char* log = std::getenv("SONOFLET_KEY_LOG"); log != nullptr && *log != '\0') {
      key_log_.emplace(log, std::ios::app);
    }
    exit_at_first_frame_ = IsSet("SONOFLET_EXIT_AT_FIRST_FRAME");
  }
  ~WindowFrontEnd() override { CloseWindow(); }
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // Opens the window; false with `error` set when it cannot.
  bool Open(const FrontEndOptions& options, std::string& error);

  uint8_t ReadKey() override;
  bool KeyPressed() override;
  InputEvent ReadInput() override;
  TimeOfDay Now() override { return fixed_clock_ ? *fixed_clock_ : SystemTimeOfDay(); }
  void DelayMs(int milliseconds) override;
  void Present() override;
  void Finish(int exit_status) override;
  SoundOutput& Audio() override { return audio_; }

 private:
  // Waits for events for at most `timeout_ms` (-1: until one comes, or the next blink)
  // and handles all that are there.
  void WaitForEvents(int timeout_ms);
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void HandleMouseButton(const SDL_MouseButtonEvent& event);
  void HandleMouseWheel(const SDL_MouseWheelEvent& event);
  void Deliver(Key key);
  // The pixel of the shown screen under a point of the window.
  std::optional<WindowPoint> ScreenPixelAt(int x, int y) const;
  // The frame that holds `content`, drawn now when neither does.
  Frame* FrameFor(const FrameContent& content);
  void Show(const Frame& frame, int output_width, int output_height);
  void DropFrames();
  // Closes the window only. SDL's video is left running to the end of the process: SDL
  // 2.26 may send a wake-up event to the window it has just destroyed, and its X11
  // shutdown puts Xlib's default error handler back before it reads the late BadWindow
  // reply, which would then end the program with status 1 instead of its own status.
  void CloseWindow();
  // Shuts SDL's video down, where a window could not be opened and the program goes on.
  void QuitVideo();

  Screens screens_;
  std::optional<TimeOfDay> fixed_clock_;
  std::optional<std::ofstream> key_log_;
  // The benchmark of the start-up: the process ends as soon as the first frame is out.
  bool exit_at_first_frame_ = false;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::array<Frame, 4> frames_{};
  std::size_t last_frame_ = 0;

  // Delivered and not yet read: key codes (an extended key as 0 and its code) and
  // mouse events, in the order they came.
  struct Delivered {
    bool is_mouse = false;
    uint8_t code = 0;
    MouseEvent mouse;
  };
  std::deque<Delivered> delivered_;
  bool close_requested_ = false;
  bool finished_ = false;
  std::optional<ShownState> shown_;  // nothing: draw at the next chance
  bool blinking_ = false;            // the text screen shown has blinking cells
  bool cursor_blinking_ = false;     // the text screen shown shows its cursor
  Uint32 last_pump_ms_ = 0;
  SdlAudioOutput audio_;
};

bool WindowFrontEnd::Open(const FrontEndOptions& options, std::string& error) {
  [[maybe_unused]] const SdlAllocations sdl;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  // The desktop's display only: when it fails, SDL would go on to the console's graphics.
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    error =
        std::string("cannot open a window on the display ") + display + " (" + SDL_GetError() + ")";
    return false;
  }
  PassHangUpToQuit();
  // The window holds either screen at the same scale.
  const int base_width = std::max(kTextWidth, screens_.graphics.width());
  const int base_height = std::max(kTextHeight, screens_.graphics.height());
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (base_width * (scale + 1) <= usable.w &&
           base_height * (scale + 1) <= usable.h - kFrameAllowance) {
      ++scale;
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("sonoflet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             base_width * scale, base_height * scale, flags);
  if (window_ != nullptr) {
    // One picture of at most 640x480, drawn again only when it changes: SDL's software
    // renderer on X11's own window surface (shared memory) does it with the least work.
    // Without the hint SDL would put that surface on an OpenGL texture, and OpenGL alone
    // (on a machine without a graphics card, its software rasteriser) costs more at
    // start, and in memory, than the whole rest of the window. SDL 2 has no such surface
    // on Wayland: there the window takes SDL's first renderer.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11") {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    CloseWindow();
    QuitVideo();
    return false;
  }
  // Small enough to show both screens whole, where the desktop is large enough.
  if (usable.w >= base_width && usable.h >= base_height) {
    SDL_SetWindowMinimumSize(window_, base_width, base_height);
  }
  // Desktop shortcuts would otherwise take keys the editor needs (Alt+F4, Alt+Tab, ...).
  SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
  SDL_StartTextInput();
  // The program takes clicks and the wheel only; moves would only wake the window up.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  return true;
}

void WindowFrontEnd::CloseWindow() {
  [[maybe_unused]] const SdlAllocations sdl;
  DropFrames();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowFrontEnd::QuitVideo() {
  [[maybe_unused]] const SdlAllocations sdl;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

uint8_t WindowFrontEnd::ReadKey() {
  for (;;) {
    while (!delivered_.empty()) {
      const Delivered item = delivered_.front();
      delivered_.pop_front();
      if (!item.is_mouse) return item.code;
    }
    if (close_requested_) throw CloseRequested();
    Present();
    WaitForEvents(-1);
  }
}

InputEvent WindowFrontEnd::ReadInput() {
  for (;;) {
    if (!delivered_.empty()) {
      if (!delivered_.front().is_mouse) return Keyboard::ReadInput();
      const MouseEvent mouse = delivered_.front().mouse;
      delivered_.pop_front();
      return InputEvent{InputEvent::Kind::kMouse, {}, mouse};
    }
    if (close_requested_) throw CloseRequested();
    Present();
    WaitForEvents(-1);
  }
}

bool WindowFrontEnd::KeyPressed() {
  const auto any_key = [this] {
    return std::any_of(delivered_.begin(), delivered_.end(),
                       [](const Delivered& item) { return !item.is_mouse; });
  };
  if (!any_key() && !close_requested_) {
    const Uint32 now = SDL_GetTicks();
    if (now - last_pump_ms_ >= kFrameMs) {
      last_pump_ms_ = now;
      Present();
      WaitForEvents(0);
    }
  }
  return any_key() || close_requested_;
}

void WindowFrontEnd::DelayMs(int milliseconds) {
  const Uint32 start = SDL_GetTicks();
  const auto total = static_cast<Uint32>(std::max(0, milliseconds));
  while (!close_requested_) {
    const Uint32 passed = SDL_GetTicks() - start;
    if (passed >= total) break;
    Present();
    WaitForEvents(static_cast<int>(total - passed));
  }
}

void WindowFrontEnd::WaitForEvents(int timeout_ms) {
  if (blinking_ || cursor_blinking_) {
    const Uint32 half_period_ms = cursor_blinking_ ? kCursorHalfPeriodMs : kBlinkHalfPeriodMs;
    const Uint32 to_toggle = half_period_ms - SDL_GetTicks() % half_period_ms;
    const int blink_ms = static_cast<int>(to_toggle);
    timeout_ms = timeout_ms < 0 ? blink_ms : std::min(timeout_ms, blink_ms);
  }
  [[maybe_unused]] const SdlAllocations sdl;
  SDL_Event event;
  const int got = timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
  if (got == 0) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WindowFrontEnd::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      for (char c : Utf8ToCp865(event.text.text)) {
        const auto code = static_cast<uint8_t>(c);
        if (code != 0) Deliver(Key{false, code});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      HandleMouseButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      HandleMouseWheel(event.wheel);
      break;
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close_requested_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          shown_.reset();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      shown_.reset();
      DropFrames();
      break;
    default:
      break;
  }
}

void WindowFrontEnd::HandleKeyDown(const SDL_KeyboardEvent& event) {
  SdlKeyPress press{event.keysym.scancode, event.keysym.sym, event.keysym.mod, std::nullopt};
  // SDL queues the text a key press types right behind its key event.
  SDL_Event next;
  const bool text_follows =
      SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT;
  if (text_follows) press.typed = FirstCharacter(next.text.text);
  const KeyPressResult result = TranslateKeyPress(press);
  if (result.takes_text && text_follows) {
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  }
  if (result.key) Deliver(*result.key);
}

void WindowFrontEnd::HandleMouseButton(const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  if (const auto pixel = ScreenPixelAt(event.x, event.y)) {
    delivered_.push_back(
        Delivered{true, 0, MouseEvent{MouseEvent::Action::kClick, pixel->x, pixel->y}});
  }
}

void WindowFrontEnd::HandleMouseWheel(const SDL_MouseWheelEvent& event) {
  // Each notch is one turn; a touchpad's long swipe counts as a few at most.
  constexpr int kMostTurns = 3;
  const int away = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  const auto action = away > 0 ? MouseEvent::Action::kWheelUp : MouseEvent::Action::kWheelDown;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  const WindowPoint pixel = ScreenPixelAt(x, y).value_or(WindowPoint{});
  for (int turn = 0; turn < std::min(std::abs(away), kMostTurns); ++turn) {
    delivered_.push_back(Delivered{true, 0, MouseEvent{action, pixel.x, pixel.y}});
  }
}

std::optional<WindowPoint> WindowFrontEnd::ScreenPixelAt(int x, int y) const {
  if (window_ == nullptr || renderer_ == nullptr) return std::nullopt;
  const Frame& frame = frames_[last_frame_];
  if (frame.texture == nullptr) return std::nullopt;
  int window_width = 0;
  int window_height = 0;
  int output_width = 0;
  int output_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (SDL_GetRendererOutputSize(renderer_, &output_width, &output_height) != 0) {
    return std::nullopt;
  }
  return ScreenPixelOfWindowPoint(WindowPoint{x, y}, window_width, window_height, output_width,
                                  output_height, frame.width, frame.height);
}

void WindowFrontEnd::Deliver(Key key) {
  if (key.extended) delivered_.push_back(Delivered{false, 0, {}});
  delivered_.push_back(Delivered{false, key.code, {}});
  if (key_log_) {
    if (key.extended) *key_log_ << "0 ";
    *key_log_ << static_cast<int>(key.code) << '\n' << std::flush;
  }
}

void WindowFrontEnd::Present() {
  if (renderer_ == nullptr) return;
  [[maybe_unused]] const SdlAllocations sdl;
  const TextScreen& text = screens_.text;
  const GraphicsScreen& graphics = screens_.graphics;
  ShownState now;
  FrameContent& content = now.content;
  content.graphics = graphics.IsOpen();
  content.revision = content.graphics ? graphics.Revision() : text.Revision();
  if (SDL_GetRendererOutputSize(renderer_, &now.output_width, &now.output_height) != 0) return;
  if (!content.graphics) {
    // Blinking is looked for only when the text changes.
    if (!shown_ || shown_->content.graphics || shown_->content.revision != content.revision) {
      blinking_ = AnyBlinkingCell(text);
    }
    const Uint32 now_ms = SDL_GetTicks();
    content.blink_visible = !blinking_ || (now_ms / kBlinkHalfPeriodMs) % 2 == 0;
    cursor_blinking_ = text.CursorShown();
    content.cursor_visible = cursor_blinking_ && (now_ms / kCursorHalfPeriodMs) % 2 == 0;
  } else {
    blinking_ = false;
    cursor_blinking_ = false;
  }
  if (shown_ && *shown_ == now) return;
  if (const Frame* frame = FrameFor(content)) {
    Show(*frame, now.output_width, now.output_height);
    shown_ = now;
  }
}

Frame* WindowFrontEnd::FrameFor(const FrameContent& content) {
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i].content == content) {
      last_frame_ = i;
      return &frames_[i];
    }
  }
  // The other frame is drawn over: with blinking text it holds the other phase.
  last_frame_ = (last_frame_ + 1) % frames_.size();
  Frame& frame = frames_[last_frame_];
  frame.content.reset();
  const IndexedImage image = content.graphics
                                 ? RenderGraphicsScreen(screens_.graphics)
                                 : RenderTextScreen(screens_.text, screens_.fonts.font8x16,
                                                    content.blink_visible, content.cursor_visible);
  if (frame.texture == nullptr || frame.width != image.width || frame.height != image.height) {
    if (frame.texture != nullptr) SDL_DestroyTexture(frame.texture);
    frame.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    frame.width = image.width;
    frame.height = image.height;
    if (frame.texture == nullptr) return nullptr;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame.texture, nullptr, &pixels, &pitch) != 0) return nullptr;
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pitch);
    const uint8_t* source = image.pixels.data() + static_cast<std::size_t>(y * image.width);
    for (int x = 0; x < image.width; ++x) {
      row[x] = 0xFF000000u | kVgaPalette[source[x] & 15u];
    }
  }
  SDL_UnlockTexture(frame.texture);
  frame.content = content;
  return &frame;
}

void WindowFrontEnd::Show(const Frame& frame, int output_width, int output_height) {
  const FrameTarget place = TargetOfFrame(output_width, output_height, frame.width, frame.height);
  SDL_Rect target{place.x, place.y, frame.width * place.scale, frame.height * place.scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, frame.texture, nullptr, &target);
  SDL_RenderPresent(renderer_);
  if (exit_at_first_frame_) std::_Exit(0);
}

void WindowFrontEnd::DropFrames() {
  for (Frame& frame : frames_) {
    if (frame.texture != nullptr) SDL_DestroyTexture(frame.texture);
    frame = Frame{};
  }
}

void WindowFrontEnd::Finish(int) {
  if (finished_) return;
  finished_ = true;
  audio_.Close();
  CloseWindow();
}

}  // namespace

std::unique_ptr<FrontEnd> MakeWindowFrontEnd(Screens screens, const FrontEndOptions& options,
                                             std::string& error) {
  if (!DisplayAvailable()) {
    error =
        "cannot open a window: no display is available (DISPLAY is not set); "
        "use --ui=terminal or --ui=headless";
    return nullptr;
  }
  auto front_end = std::make_unique<WindowFrontEnd>(screens, options);
  if (!front_end->Open(options, error)) return nullptr;
  return front_end;
}

}  // namespace sonoflet

// The entry point of the window module, which the program opens at run time.
extern "C" sonoflet::FrontEnd* sonoflet_open_window_front_end(
    const sonoflet::Screens* screens, const sonoflet::FrontEndOptions* options,
    std::string* error) {
  return sonoflet::MakeWindowFrontEnd(*screens, *options, *error).release();
}
