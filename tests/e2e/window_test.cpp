// The window front end for real: an Xvfb server of its own, keys from xdotool, the
// window's pixels from ImageMagick's import, compared with the headless shot of the
// same keys.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/codepage.h"
#include "support/install.h"
#include "support/run_program.h"
#include "support/shell.h"
#include "support/x_server.h"

// After the test headers: Xlib defines macros such as None that they use as names.
#include <X11/Xlib.h>
#undef None

namespace sonoflet::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A connection to the X server through libX11, loaded at run time.
struct XClient {
  explicit XClient(const std::string& name) {
    library = dlopen("libX11.so.6", RTLD_NOW);
    if (library == nullptr) return;
    Load(open_display, "XOpenDisplay");
    Load(close_display, "XCloseDisplay");
    Load(intern_atom, "XInternAtom");
    Load(send_event, "XSendEvent");
    Load(flush, "XFlush");
    Load(default_root_window, "XDefaultRootWindow");
    Load(grab_keyboard, "XGrabKeyboard");
    Load(ungrab_keyboard, "XUngrabKeyboard");
    if (open_display != nullptr) display = open_display(name.c_str());
  }
  ~XClient() {
    if (display != nullptr) close_display(display);
    if (library != nullptr) dlclose(library);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  template <typename Function>
  void Load(Function& function, const char* symbol) {
    function = reinterpret_cast<Function>(dlsym(library, symbol));
  }

  void* library = nullptr;
  Display* display = nullptr;
  Display* (*open_display)(const char*) = nullptr;
  int (*close_display)(Display*) = nullptr;
  Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
  Status (*send_event)(Display*, ::Window, Bool, long, XEvent*) = nullptr;
  int (*flush)(Display*) = nullptr;
  ::Window (*default_root_window)(Display*) = nullptr;
  int (*grab_keyboard)(Display*, ::Window, Bool, int, int, Time) = nullptr;
  int (*ungrab_keyboard)(Display*, Time) = nullptr;
};

// The program with --ui=window, running in a scratch directory.
class WindowProgram {
 public:
  WindowProgram(const XServer& x, const ScratchDirectory& directory,
                const std::vector<std::string>& arguments, const std::string& key_log = {},
                const std::string& program = ProgramPath())
      : x_(x) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(directory.path().c_str()) != 0) _exit(127);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      setenv("DISPLAY", x.display().c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      if (!key_log.empty()) setenv("SONOFLET_KEY_LOG", key_log.c_str(), 1);
      std::vector<std::string> args = {program, "--ui=window"};
      args.insert(args.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~WindowProgram() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  pid_t pid() const { return pid_; }

  // The window's id, once it is mapped.
  std::string Window() {
    if (window_.empty()) {
      const auto found = x_.Run("timeout 20 xdotool search --sync --onlyvisible --pid " +
                                std::to_string(pid_) + " --name '^sonoflet$'");
      if (found) window_ = found->substr(0, found->find('\n'));
      if (!window_.empty()) x_.Run("xdotool windowfocus --sync " + window_);
    }
    return window_;
  }

  void Keys(const std::string& xdotool_arguments) {
    x_.Run("xdotool key --delay 20 " + xdotool_arguments);
  }
  void Type(const std::string& utf8) { x_.Run("xdotool type --delay 40 " + Quoted(utf8)); }

  // Asks the window to close, as a window manager's close button does.
  bool Close() {
    XClient x(x_.display());
    if (!x.display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(Window());
    event.xclient.message_type = x.intern_atom(x.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(x.intern_atom(x.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    x.send_event(x.display, event.xclient.window, False, NoEventMask, &event);
    x.flush(x.display);
    return true;
  }

  // Whether another client is kept from taking the keyboard, as a desktop's shortcuts
  // would take it.
  // The program takes the keyboard when its focus event arrives, which a loaded machine
  // may deliver some time after the focus was given: the question is asked again for a
  // while.
  bool HoldsTheKeyboard() {
    XClient x(x_.display());
    if (!x.display) return false;
    const auto end = Clock::now() + 5s;
    for (;;) {
      const int result = x.grab_keyboard(x.display, x.default_root_window(x.display), False,
                                         GrabModeAsync, GrabModeAsync, CurrentTime);
      if (result == GrabSuccess) x.ungrab_keyboard(x.display, CurrentTime);
      x.flush(x.display);
      if (result == AlreadyGrabbed) return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(50ms);
    }
  }

  // The exit status, or nothing when the program is still running after `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (!status_) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      } else if (Clock::now() > end) {
        break;
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return status_;
  }

  // User and system CPU time so far, in seconds.
  double CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::stod(field);  // utime, stime
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  const XServer& x_;
  pid_t pid_ = -1;
  std::string window_;
  std::optional<int> status_;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::string rgb;  // 3 bytes a pixel
  bool operator==(const RgbImage&) const = default;
};

std::optional<RgbImage> LoadImage(const std::string& convert_arguments) {
  const auto size = Capture("convert " + convert_arguments + " -format '%w %h' info:");
  const auto pixels = Capture("convert " + convert_arguments + " -depth 8 rgb:-");
  if (!size || !pixels) return std::nullopt;
  RgbImage image;
  std::istringstream(*size) >> image.width >> image.height;
  image.rgb = *pixels;
  return image;
}

// The window's client area as it is now.
std::optional<RgbImage> WindowImage(const XServer& x, WindowProgram& program,
                                    const std::filesystem::path& file) {
  if (!x.Run("import -window " + program.Window() + " " + Quoted("png:" + file.string()))) {
    return std::nullopt;
  }
  return LoadImage(Quoted(file.string()));
}

// Where a screen of this size sits in the window, and at which scale.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
};
Placement PlaceIn(int window_width, int window_height, int width, int height) {
  Placement p;
  p.scale = std::max(1, std::min(window_width / width, window_height / height));
  p.x = std::max(0, (window_width - width * p.scale) / 2);
  p.y = std::max(0, (window_height - height * p.scale) / 2);
  return p;
}

// Whether the image is black everywhere outside the rectangle (x, y, width, height).
bool BlackAround(const std::filesystem::path& file, int x, int y, int width, int height) {
  const auto maximum =
      Capture("convert " + Quoted(file.string()) + " -fill black -draw 'rectangle " +
              std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + width - 1) +
              "," + std::to_string(y + height - 1) + "' -format '%[fx:maxima]' info:");
  return maximum && *maximum == "0";
}

// Waits until the window shows the headless shot (scaled as the window scales it) with
// black around it; on a time-out the last difference is reported.
::testing::AssertionResult WindowShows(const XServer& x, WindowProgram& program,
                                       const ScratchDirectory& directory, const std::string& shot) {
  const std::filesystem::path shot_path = directory.path() / shot;
  const std::filesystem::path window_path = directory.path() / "window.png";
  const auto size = LoadImage(Quoted(shot_path.string()));
  if (!size) return ::testing::AssertionFailure() << "cannot read " << shot;
  std::string last = "no screenshot of the window";
  const auto end = Clock::now() + 10s;
  while (Clock::now() < end) {
    if (const auto window = WindowImage(x, program, window_path)) {
      const Placement p = PlaceIn(window->width, window->height, size->width, size->height);
      const int width = size->width * p.scale;
      const int height = size->height * p.scale;
      const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                   std::to_string(p.x) + "+" + std::to_string(p.y);
      const auto inside =
          LoadImage(Quoted(window_path.string()) + " -crop " + geometry + " +repage");
      const auto expected =
          LoadImage(Quoted(shot_path.string()) + " -scale " + std::to_string(100 * p.scale) + "%");
      if (!inside || !expected || !(*inside == *expected)) {
        last = "window " + std::to_string(window->width) + "x" + std::to_string(window->height) +
               ": the screen at " + geometry + " is not " + shot;
      } else if (!BlackAround(window_path, p.x, p.y, width, height)) {
        last = "the window is not black around the screen at " + geometry;
      } else {
        return ::testing::AssertionSuccess();
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  return ::testing::AssertionFailure() << last;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    x_ = std::make_unique<XServer>();
    if (x_->display().empty()) GTEST_SKIP() << "Xvfb did not start";
  }

  std::unique_ptr<XServer> x_;
  ScratchDirectory directory_;
};

// One step of typing into the window: xdotool key names, or text to type.
struct Step {
  enum Kind { kKeys, kType } kind;
  std::string what;
};

struct ShotCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string script;  // the same keys as a headless script
  std::vector<Step> steps;
};

class WindowShotTest : public WindowTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(WindowShotTest, ShowsTheHeadlessPixels) {
  const ShotCase& c = GetParam();
  std::vector<std::string> headless = c.arguments;
  headless.push_back("--shot=headless.png");
  ASSERT_EQ(RunScript(directory_, c.script, headless).status, 250);

  WindowProgram program(*x_, directory_, c.arguments);
  ASSERT_FALSE(program.Window().empty());
  for (const Step& step : c.steps) {
    if (step.kind == Step::kKeys) {
      program.Keys(step.what);
    } else {
      program.Type(step.what);
    }
  }
  EXPECT_TRUE(WindowShows(*x_, program, directory_, "headless.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowShotTest,
    ::testing::Values(
        ShotCase{"main menu", {}, "", {}},
        ShotCase{"name prompt",
                 {},
                 "F1 \"bell 261.63\"",
                 {{Step::kKeys, "F1"}, {Step::kType, "bell 261.63"}}},
        ShotCase{"graphics screen",
                 {"--clock=12:34:56.78"},
                 "F3 \"noise\" Enter",
                 {{Step::kKeys, "F3"}, {Step::kType, "noise"}, {Step::kKeys, "Return"}}},
        ShotCase{"narrow graphics screen at twice its size",
                 {"--clock=01:02:03.04", "--screen=320x200"},
                 "F3 \"noise\" Enter",
                 {{Step::kKeys, "F3"}, {Step::kType, "noise"}, {Step::kKeys, "Return"}}}),
    [](const ::testing::TestParamInfo<ShotCase>& param_info) {
      std::string name;
      for (const char* p = param_info.param.what; *p != 0; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

// On a large screen the window starts at the largest whole scale that fits and keeps
// a whole scale, centred, at every size.
TEST_F(WindowTest, ScalesByWholeNumbers) {
  x_ = std::make_unique<XServer>("2000x1400x24");
  ASSERT_FALSE(x_->display().empty());
  ASSERT_EQ(RunScript(directory_, "", {"--shot=headless.png"}).status, 250);
  WindowProgram program(*x_, directory_, {});
  ASSERT_FALSE(program.Window().empty());
  const auto geometry = x_->Run("xdotool getwindowgeometry " + program.Window());
  ASSERT_TRUE(geometry);
  EXPECT_NE(geometry->find("1280x960"), std::string::npos) << *geometry;
  EXPECT_TRUE(WindowShows(*x_, program, directory_, "headless.png"));
  x_->Run("xdotool windowmove --sync " + program.Window() + " 0 0");
  for (const char* size : {"700 420", "1300 900", "2000 1300", "640 1300"}) {
    x_->Run("xdotool windowsize --sync " + program.Window() + " " + size);
    EXPECT_TRUE(WindowShows(*x_, program, directory_, "headless.png")) << size;
  }
}

// Every combination of the key tables, sent to the window in the name prompt (which
// ignores extended codes), with the codes the window delivered.
TEST_F(WindowTest, DeliversEveryKeyOfTheTablesWithItsCode) {
  struct Sent {
    std::string keys;   // xdotool key names
    std::string codes;  // the key log's lines, blank-separated pairs as "0,N"
  };
  const std::vector<Sent> table = {
      {"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12",
       "0,59 0,60 0,61 0,62 0,63 0,64 0,65 0,66 0,67 0,68 0,133 0,134"},
      {"shift+F1 shift+F2 shift+F3 shift+F4 shift+F5 shift+F6 shift+F7 shift+F8 shift+F9 "
       "shift+F10 shift+F11 shift+F12",
       "0,84 0,85 0,86 0,87 0,88 0,89 0,90 0,91 0,92 0,93 0,135 0,136"},
      {"ctrl+F1 ctrl+F2 ctrl+F3 ctrl+F4 ctrl+F5 ctrl+F6 ctrl+F7 ctrl+F8 ctrl+F9 ctrl+F10 "
       "ctrl+F11 ctrl+F12",
       "0,94 0,95 0,96 0,97 0,98 0,99 0,100 0,101 0,102 0,103 0,137 0,138"},
      {"alt+F1 alt+F2 alt+F3 alt+F4 alt+F5 alt+F6 alt+F7 alt+F8 alt+F9 alt+F10 alt+F11 "
       "alt+F12",
       "0,104 0,105 0,106 0,107 0,108 0,109 0,110 0,111 0,112 0,113 0,139 0,140"},
      {"Home Up Prior Left Right End Down Next Insert Delete",
       "0,71 0,72 0,73 0,75 0,77 0,79 0,80 0,81 0,82 0,83"},
      {"KP_Home KP_Up KP_Prior KP_Left KP_Begin KP_Right KP_End KP_Down KP_Next KP_Insert "
       "KP_Delete",
       "0,71 0,72 0,73 0,75 0,76 0,77 0,79 0,80 0,81 0,82 0,83"},
      {"ctrl+Left ctrl+Right ctrl+Up ctrl+Down ctrl+Insert ctrl+Delete alt+Insert alt+Delete",
       "0,115 0,116 0,141 0,145 0,146 0,147 0,162 0,163"},
      {"alt+Escape alt+BackSpace ctrl+Tab alt+Tab alt+bracketleft alt+bracketright alt+Return "
       "alt+semicolon alt+apostrophe alt+grave alt+backslash alt+comma alt+period alt+slash "
       "alt+KP_Multiply",
       "0,1 0,14 0,148 0,165 0,26 0,27 0,28 0,39 0,40 0,41 0,43 0,51 0,52 0,53 0,55"},
      {"alt+Home alt+Up alt+Prior ctrl+KP_Subtract alt+KP_Subtract alt+Left ctrl+KP_Begin "
       "alt+KP_Begin alt+Right ctrl+KP_Add alt+KP_Add alt+End alt+Down alt+Next",
       "0,151 0,152 0,73 0,73 0,74 0,155 0,143 0,156 0,157 0,144 0,78 0,159 0,160 0,81"},
      {"ctrl+KP_Up alt+KP_Insert alt+KP_Delete", "0,141 0,162 0,163"},
      // The centre key: extended 76 with Num Lock off, the digit 5 with it on, Shift
      // reversing both.
      {"Num_Lock KP_Begin shift+KP_Begin Num_Lock shift+KP_Begin", "53 0,76 53"},
      {"Escape BackSpace Tab shift+Tab space 1 period", "27 8 9 0,15 32 49 46"},
      {"Return", "13"},
  };
  const std::string log = (directory_.path() / "keys.log").string();
  WindowProgram program(*x_, directory_, {}, log);
  ASSERT_FALSE(program.Window().empty());
  EXPECT_TRUE(program.HoldsTheKeyboard());
  program.Keys("F1");  // into the name prompt
  std::string expected = "0 59\n";
  for (const Sent& sent : table) {
    program.Keys(sent.keys);
    std::istringstream codes(sent.codes);
    std::string code;
    while (codes >> code) {
      if (code.rfind("0,", 0) == 0) code = "0 " + code.substr(2);
      expected += code + "\n";
    }
  }
  const auto end = Clock::now() + 10s;
  while (directory_.Read("keys.log").size() < expected.size() && Clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(directory_.Read("keys.log"), expected);
}

// The Danish letters of a Danish layout reach the name prompt as CP865; closing the
// window during the next question ends the program as Escape does, a patch of that name
// stays as it was, and sonoflet.cfg names no patch that was not made.
TEST_F(WindowTest, DanishLettersReachTheNamePromptAndClosingKeepsFiles) {
  if (!HaveTool("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
  ASSERT_TRUE(x_->Run("setxkbmap dk"));
  const std::string name = "æøåÆØÅ";
  directory_.Write(name + ".pat", "an earlier patch");
  const std::string log = (directory_.path() / "keys.log").string();
  WindowProgram program(*x_, directory_, {}, log);
  ASSERT_FALSE(program.Window().empty());
  program.Keys("F1");
  program.Type(name);
  program.Keys("Return");
  const std::string expected = "0 59\n145\n155\n134\n146\n157\n143\n13\n";
  const auto end = Clock::now() + 10s;
  while (directory_.Read("keys.log").size() < expected.size() && Clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(directory_.Read("keys.log"), expected);

  ASSERT_TRUE(program.Close());
  EXPECT_EQ(program.Wait(), 9) << directory_.Read(".stderr");
  EXPECT_EQ(directory_.Read(name + ".pat"), "an earlier patch");
  EXPECT_FALSE(directory_.Exists("sonoflet.cfg"));
  EXPECT_EQ(directory_.ReadBytes("sonoflet.def").size(), 40u);
}

// Waiting in the main menu costs no CPU to speak of; closing the window there ends the
// program as Escape does.
TEST_F(WindowTest, IdlesInTheMainMenuAndClosesAsEscape) {
  WindowProgram program(*x_, directory_, {});
  ASSERT_FALSE(program.Window().empty());
  std::this_thread::sleep_for(500ms);  // the first frame is drawn
  const double before = program.CpuSeconds();
  std::this_thread::sleep_for(3s);
  const double idle = program.CpuSeconds() - before;
  RecordProperty("idle_cpu_seconds_in_3s", std::to_string(idle));
  std::printf("idle CPU: %.3f s in 3 s\n", idle);
  EXPECT_LT(idle, 0.3);

  ASSERT_TRUE(program.Close());
  EXPECT_EQ(program.Wait(), 9) << directory_.Read(".stderr");
  EXPECT_EQ(directory_.ReadBytes("sonoflet.def").size(), 40u);
}

// An interrupt, a request to terminate and a hang-up end the program as Escape does,
// wherever it is: here at the name prompt, whose patch is not made.
TEST_F(WindowTest, StopSignalsEndTheProgramAsEscape) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    ScratchDirectory directory;
    WindowProgram program(*x_, directory, {});
    ASSERT_FALSE(program.Window().empty());
    program.Keys("F3");
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(kill(program.pid(), signal_number), 0);
    EXPECT_EQ(program.Wait(), 9) << directory.Read(".stderr");
    EXPECT_EQ(directory.ReadBytes("sonoflet.def").size(), 40u);
    EXPECT_FALSE(directory.Exists("sonoflet.cfg"));
  }
}

// A click reaches the program as the pixel of the screen under it: on the F5 line of
// the menu (row 12 of the text screen, drawn 40 pixels down in the 640x480 window) it
// ends the program with status 0; a click between the lines does nothing.
TEST_F(WindowTest, AClickOnAMenuLineChoosesIt) {
  WindowProgram program(*x_, directory_, {});
  ASSERT_FALSE(program.Window().empty());
  const std::string window = program.Window();
  x_->Run("xdotool mousemove --window " + window + " 100 " + std::to_string(40 + 12 * 16 + 8) +
          " click 1");
  EXPECT_FALSE(program.Wait(1s)) << "a click between the lines chose something";
  x_->Run("xdotool mousemove --window " + window + " 100 " + std::to_string(40 + 11 * 16 + 8) +
          " click 1");
  EXPECT_EQ(program.Wait(), 0) << directory_.Read(".stderr");
}

// Blinking text (colour 16 and up) is drawn in one phase and left out in the other.
// p in the main menu plays the scale through SDL's audio (its disk driver writes what
// it plays to a file); Escape stops it and ends the program as ever.
TEST_F(WindowTest, PInTheMenuPlaysTheScale) {
  ASSERT_EQ(RunScript(directory_, "F1 \"tri\" Enter Enter Enter Space \"*\" Enter Esc").status, 9);
  const std::string played = (directory_.path() / "played.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
  WindowProgram program(*x_, directory_, {});
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_FALSE(program.Window().empty());
  program.Type("p");
  std::string bytes;
  for (const auto end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
    bytes = directory_.Exists("played.raw") ? directory_.Read("played.raw") : std::string();
    if (bytes.size() > 44100 * 4) break;
  }
  ASSERT_GT(bytes.size(), 44100u * 4u) << "nothing was played";
  EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos) << "only silence was played";
  program.Keys("Escape");
  EXPECT_EQ(program.Wait(), 9);
  EXPECT_EQ(directory_.Read(".stderr"), "");
}

TEST_F(WindowTest, BlinkingTextBlinks) {
  directory_.Write("sonoflet.col", "0\n1\n30\n0\n15\n14\n1\nEnglish\n");
  ASSERT_EQ(RunScript(directory_, "", {"--shot=headless.png"}).status, 250);
  WindowProgram program(*x_, directory_, {});
  ASSERT_FALSE(program.Window().empty());
  EXPECT_TRUE(WindowShows(*x_, program, directory_, "headless.png"));
  const auto shown = LoadImage(Quoted((directory_.path() / "headless.png").string()));
  ASSERT_TRUE(shown);
  bool saw_other = false;
  const auto end = Clock::now() + 5s;
  while (!saw_other && Clock::now() < end) {
    const auto window = WindowImage(*x_, program, directory_.path() / "window.png");
    const auto inside = LoadImage(Quoted((directory_.path() / "window.png").string()) +
                                  " -crop 640x400+0+40 +repage");
    saw_other = window && inside && !(*inside == *shown);
  }
  EXPECT_TRUE(saw_other) << "the text never blinked off";

  // Blinking redraws a few times a second and costs next to nothing.
  const double before = program.CpuSeconds();
  std::this_thread::sleep_for(3s);
  const double blinking = program.CpuSeconds() - before;
  RecordProperty("blinking_cpu_seconds_in_3s", std::to_string(blinking));
  std::printf("CPU while blinking: %.3f s in 3 s\n", blinking);
  EXPECT_LT(blinking, 0.3);
}

// Installed under a prefix of its own and run from an empty folder, the program finds
// its window module and its help files: the window opens and offers F7, as the headless
// run of the same installation shows it.
TEST_F(WindowTest, TheInstalledProgramOpensItsWindowFromAnEmptyFolder) {
  const auto build = BuildTree();
  if (!build) GTEST_SKIP() << "the program under test is not in a build tree";
  const std::filesystem::path prefix = directory_.path() / "usr";
  const auto failure = InstallFailure(*build, prefix);
  ASSERT_FALSE(failure) << *failure;
  const std::string installed = (prefix / "bin" / "sonoflet").string();
  ScratchDirectory empty;
  const RunResult headless = RunProgramAt(
      installed, empty, {"--ui=headless", "--keys=@text=menu.txt", "--shot=headless.png"});
  ASSERT_EQ(headless.status, 250) << headless.standard_error;
  EXPECT_NE(empty.Read("menu.txt").find("<F7>"), std::string::npos) << empty.Read("menu.txt");
  std::filesystem::remove(empty.path() / "menu.txt");

  WindowProgram program(*x_, empty, {}, {}, installed);
  ASSERT_FALSE(program.Window().empty()) << empty.Read(".stderr");
  EXPECT_TRUE(WindowShows(*x_, program, empty, "headless.png"));
  ASSERT_TRUE(program.Close());
  EXPECT_EQ(program.Wait(), 9) << empty.Read(".stderr");
}

// At a prompt the text cursor blinks: the bottom scan line of the cell after the typed
// name (column 34, row 3) shows the text colour and the background in turn. (That the
// window equals the headless shot, cursor and all, is WindowShotTest's name prompt.)
TEST_F(WindowTest, TheTextCursorBlinksAtThePrompt) {
  WindowProgram program(*x_, directory_, {});
  ASSERT_FALSE(program.Window().empty());
  program.Keys("F1");
  program.Type("bell");
  bool saw_cursor = false;
  bool saw_background = false;
  const auto end = Clock::now() + 15s;
  while (!(saw_cursor && saw_background) && Clock::now() < end) {
    const auto window = WindowImage(*x_, program, directory_.path() / "window.png");
    if (!window) continue;
    const Placement p = PlaceIn(window->width, window->height, 640, 400);
    const int x = p.x + (33 * 8 + 4) * p.scale;
    const int y = p.y + (2 * 16 + 15) * p.scale;
    const std::string pixel =
        window->rgb.substr(3 * static_cast<std::size_t>(y * window->width + x), 3);
    saw_cursor = saw_cursor || pixel == std::string("\xFF\xFF\xFF", 3);          // white text
    saw_background = saw_background || pixel == std::string("\x00\x00\xAA", 3);  // on blue
  }
  EXPECT_TRUE(saw_cursor) << "the cursor was never shown";
  EXPECT_TRUE(saw_background) << "the cursor never blinked off";
}

TEST(WindowWithoutDisplay, EndsWithStatusOne) {
  struct Case {
    const char* display;  // nullptr: not set
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "no display"}, Case{":4242", "cannot open a window"}}) {
    ScratchDirectory directory;
    const std::string saved_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string saved_wayland =
        std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("WAYLAND_DISPLAY");
    if (c.display == nullptr) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", c.display, 1);
    }
    const RunResult result = RunSonoflet(directory, {"--ui=window"});
    if (!saved_display.empty())
      setenv("DISPLAY", saved_display.c_str(), 1);
    else
      unsetenv("DISPLAY");
    if (!saved_wayland.empty()) setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_NE(result.standard_error.find(c.message), std::string::npos) << result.standard_error;
    EXPECT_FALSE(directory.Exists("sonoflet.def"));
  }
}

}  // namespace
}  // namespace sonoflet::testing
