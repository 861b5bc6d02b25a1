// The terminal front end in a real xterm that draws sixel graphics (-ti vt340), on an
// Xvfb server of its own: the graphics screen in pixels, compared with the headless
// shot of the same keys, and Alt keys that reach the program as Alt keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/shell.h"
#include "support/x_server.h"

namespace sonoflet::testing {
namespace {

using namespace std::chrono_literals;

// The program in an xterm that emulates a VT340, large enough for the graphics
// screen's 640x480 pixels.
class XtermProgram {
 public:
  XtermProgram(const XServer& x, const ScratchDirectory& directory, const std::string& arguments)
      : x_(x), directory_(directory) {
    const std::string script = (directory.path() / "run.sh").string();
    std::ofstream(script) << "cd " << Quoted(directory.path().string()) << " || exit 1\n"
                          << Quoted(ProgramPath()) << " --ui=terminal " << arguments
                          << " 2> stderr.txt\n"
                          << "echo $? > status.tmp && mv status.tmp exit_status\n";
    pid_ = fork();
    if (pid_ == 0) {
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      setenv("DISPLAY", x.display().c_str(), 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execlp("xterm", "xterm", "-ti", "vt340", "-fa", "DejaVu Sans Mono", "-fs", "8", "-geometry",
             "140x60+0+0", "-b", "0", "-e", "sh", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~XtermProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XtermProgram(const XtermProgram&) = delete;
  XtermProgram& operator=(const XtermProgram&) = delete;

  // The xterm's window, focused, once it is mapped.
  std::string Window() {
    if (window_.empty()) {
      const auto found =
          x_.Run("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid_));
      if (found) window_ = found->substr(0, found->find('\n'));
      if (!window_.empty()) x_.Run("xdotool windowfocus --sync " + window_);
    }
    return window_;
  }
  void Keys(const std::string& keys) const { x_.Run("xdotool key --delay 30 " + keys); }
  void Type(const std::string& text) const { x_.Run("xdotool type --delay 30 " + Quoted(text)); }

  // The window's pixels now.
  RgbImage Shot() {
    const std::string path = (directory_.path() / "xterm.png").string();
    x_.Run("import -window " + Window() + " " + Quoted(path));
    return ReadPng(path);
  }

  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 10s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (directory_.Exists("exit_status"))
        return std::atoi(directory_.Read("exit_status").c_str());
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

 private:
  const XServer& x_;
  const ScratchDirectory& directory_;
  pid_t pid_ = -1;
  std::string window_;
};

// Whether `shot` shows `expected` at its top left, each colour within a few steps (the
// terminal keeps colours in percent).
bool ShowsAtTopLeft(const RgbImage& shot, const RgbImage& expected) {
  if (shot.width < expected.width || shot.height < expected.height || expected.width == 0) {
    return false;
  }
  const auto close = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
          3) {
        return false;
      }
    }
    return true;
  };
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (!close(shot.At(x, y), expected.At(x, y))) return false;
    }
  }
  return true;
}

class XtermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "import"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (tools/install-deps)";
    }
    x_ = std::make_unique<XServer>("1280x1024x24");
    if (x_->display().empty()) GTEST_SKIP() << "Xvfb did not start";
  }
  std::unique_ptr<XServer> x_;
  ScratchDirectory directory_;
};

// xterm answers the device attributes with sixel graphics: the noise of a fixed clock
// is drawn pixel for pixel as the headless shot has it, and a later text screen is
// cells again.
TEST_F(XtermTest, DrawsTheGraphicsScreenInPixels) {
  ScratchDirectory headless;
  const RunResult shot =
      RunScript(headless, "F3 \"hiss\" Enter @shot=noise.png", {"--clock=12:00:00.00"});
  ASSERT_EQ(shot.status, 250) << shot.standard_error;
  const RgbImage expected = ReadPng((headless.path() / "noise.png").string());
  ASSERT_EQ(expected.width, 640);

  XtermProgram program(*x_, directory_, "--clock=12:00:00.00");
  ASSERT_FALSE(program.Window().empty());
  std::this_thread::sleep_for(1500ms);  // the start-up queries and the menu
  program.Keys("F3");
  program.Type("hiss");
  program.Keys("Return");
  bool shown = false;
  RgbImage screen;
  for (int attempt = 0; attempt < 40 && !shown; ++attempt) {
    std::this_thread::sleep_for(250ms);
    screen = program.Shot();
    shown = ShowsAtTopLeft(screen, expected);
  }
  EXPECT_TRUE(shown) << "the xterm never showed the headless pixels; it is " << screen.width << "x"
                     << screen.height << " (" << directory_.Read("stderr.txt") << ")";

  // Back to the name prompt: its text stands in cells where the image was.
  program.Keys("space");
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(ShowsAtTopLeft(program.Shot(), expected));
  program.Type("*");
  program.Keys("Return Escape");
  EXPECT_EQ(program.WaitForExit(), 9) << directory_.Read("stderr.txt");
  EXPECT_TRUE(directory_.Exists("hiss.pat"));
}

// xterm sends Alt with a key as ESC and the key while the program runs, not as the
// key's character with its eighth bit set: Alt+A at the name prompt is the extended key
// the prompt ignores, not an "á" in the patch's name.
TEST_F(XtermTest, AltKeysArriveAsAltKeys) {
  XtermProgram program(*x_, directory_, "");
  ASSERT_FALSE(program.Window().empty());
  std::this_thread::sleep_for(1500ms);
  program.Keys("F3");
  program.Type("ab");
  program.Keys("alt+a alt+x");
  program.Type("c");
  program.Keys("Return");
  std::this_thread::sleep_for(1s);
  program.Keys("space");
  program.Type("*");
  program.Keys("Return Escape");
  EXPECT_EQ(program.WaitForExit(), 9) << directory_.Read("stderr.txt");
  EXPECT_EQ(directory_.Read("sonoflet.cfg"), "0 abc\r\n");
}

}  // namespace
}  // namespace sonoflet::testing
