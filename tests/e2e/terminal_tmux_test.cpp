// The terminal front end for real: the program runs in a detached tmux session, keys
// go in with send-keys and the screen comes back with capture-pane.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/golden.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

bool TmuxAvailable() {
  return std::system("tmux -V > /dev/null 2>&1") == 0;
}

// A tmux server of its own (its own socket, no configuration) with one session that
// runs the program in `directory`. After the program, the script records its exit
// status and the terminal's mode.
class TmuxSession {
 public:
  TmuxSession(const ScratchDirectory& directory, int columns, int rows,
              const std::string& arguments = "")
      : directory_(directory) {
    std::random_device random;
    socket_ = "sonoflet-e2e-" + std::to_string(getpid()) + "-" + std::to_string(random());
    const std::string script = (directory.path() / "run.sh").string();
    std::ofstream(script) << "#!/bin/sh\n"
                          << "cd " << Quoted(directory.path().string()) << " || exit 1\n"
                          << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
                          << "infocmp \"$TERM\" > /dev/null 2>&1 || export TERM=screen\n"
                          << Quoted(ProgramPath()) << " --ui=terminal " << arguments
                          << " 2> stderr.txt\n"
                          << "status=$?\n"
                          << "stty -a > terminal_mode.txt\n"
                          << "echo $status > status.tmp && mv status.tmp exit_status\n";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s main " + Quoted("sh " + script));
  }
  ~TmuxSession() { Tmux("kill-server"); }

  std::string Screen() const { return CommandOutput(TmuxCommand("capture-pane -p -t main")); }

  // Named keys as tmux knows them ("F8", "Enter", "Escape").
  void Keys(const std::string& keys) const { Tmux("send-keys -t main " + keys); }
  // Text typed as it stands.
  void Type(const std::string& text) const { Tmux("send-keys -t main -l " + Quoted(text)); }
  void Resize(int columns, int rows) const {
    Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  // Waits (up to a generous limit, so that a broken run fails instead of hanging) until
  // the screen satisfies `condition`; returns the last screen seen.
  std::string WaitForScreen(const std::function<bool(const std::string&)>& condition) const {
    std::string screen;
    for (int attempt = 0; attempt < 300; ++attempt) {
      screen = Screen();
      if (condition(screen)) return screen;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the screen never became as expected; it shows:\n" << screen;
    return screen;
  }
  std::string WaitForText(const std::string& text) const {
    return WaitForScreen([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }

  // The program's exit status, once it has ended; -1 if it does not end.
  int WaitForExit() const {
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (directory_.Exists("exit_status"))
        return std::atoi(directory_.Read("exit_status").c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  // The process id of the program (the child of the pane's shell).
  pid_t ProgramId() const {
    const std::string shell = CommandOutput(TmuxCommand("display -p -t main '#{pane_pid}'"));
    const std::string pid = std::to_string(std::atoi(shell.c_str()));
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

 private:
  std::string TmuxCommand(const std::string& command) const {
    return "tmux -L " + socket_ + " -f /dev/null " + command + " 2>/dev/null";
  }
  void Tmux(const std::string& command) const {
    const int status = std::system(TmuxCommand(command).c_str());
    (void)status;
  }

  const ScratchDirectory& directory_;
  std::string socket_;
};

bool HasBraille(const std::string& screen) {
  // U+2801..U+28FF in UTF-8: E2 A0 81 .. E2 A3 BF.
  for (std::size_t i = 0; i + 2 < screen.size(); ++i) {
    const auto a = static_cast<unsigned char>(screen[i]);
    const auto b = static_cast<unsigned char>(screen[i + 1]);
    const auto c = static_cast<unsigned char>(screen[i + 2]);
    if (a == 0xE2 && b >= 0xA0 && b <= 0xA3 && !(b == 0xA0 && c == 0x80)) return true;
  }
  return false;
}

// Whether `stty -a` shows the ordinary mode of a terminal: lines edited, echoed, and
// Ctrl+C and the like sending signals.
bool IsOrdinaryMode(const std::string& stty_output) {
  std::istringstream words(stty_output);
  std::set<std::string> flags;
  for (std::string word; words >> word;) flags.insert(word);
  return flags.count("icanon") == 1 && flags.count("echo") == 1 && flags.count("isig") == 1;
}

class TerminalFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed (tools/install-deps)";
  }
  ScratchDirectory directory_;
};

TEST_F(TerminalFrontEndTest, MenuLanguageNoisePatchAndEscape) {
  // The menu's title, F3 and Esc entries; the name prompt's help line and label.
  const GoldenScreen danish_menu("main_menu.da");
  const GoldenScreen english_menu("main_menu.en");
  const GoldenScreen name_prompt("name_prompt.en");
  TmuxSession session(directory_, 80, 25, "--text-dump=last.txt");
  std::string screen = session.WaitForText(danish_menu.Row(2));
  EXPECT_NE(screen.find(danish_menu.Row(8)), std::string::npos) << screen;
  EXPECT_NE(screen.find(danish_menu.Row(20)), std::string::npos) << screen;

  session.Keys("F8");
  screen = session.WaitForText(english_menu.Row(8));
  EXPECT_NE(screen.find(english_menu.Row(20)), std::string::npos) << screen;

  session.Keys("F3");
  session.WaitForText(name_prompt.Row(15));
  session.Type("hiss");
  session.WaitForText(name_prompt.Row(3) + " hiss");
  session.Keys("Enter");
  // The graphics screen, drawn in braille dots, replaces the prompt.
  screen = session.WaitForScreen([&](const std::string& s) {
    return HasBraille(s) && s.find(name_prompt.Row(15)) == std::string::npos;
  });

  session.Keys("Space");  // the key that ends the run
  session.WaitForText(name_prompt.Row(15));
  session.Type("*");
  session.Keys("Enter");
  session.WaitForText(english_menu.Row(8));
  session.Keys("Escape");

  EXPECT_EQ(session.WaitForExit(), 9);
  EXPECT_EQ(directory_.Read("stderr.txt"), "");
  EXPECT_EQ(directory_.ReadBytes("sonoflet.def").size(), 40u);
  EXPECT_TRUE(directory_.Exists("hiss.pat"));
  EXPECT_EQ(directory_.Read("sonoflet.cfg").substr(0, 6), "0 hiss");
  // The screen at the end, cleared by Escape, as asked for on the command line.
  EXPECT_EQ(directory_.Read("last.txt"), std::string(25, '\n'));
  EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")))
      << directory_.Read("terminal_mode.txt");
}

TEST_F(TerminalFrontEndTest, SmallTerminalHintGoesWhenTheTerminalGrows) {
  // The menu's title, cut to the narrow terminal, and its Esc entry.
  const GoldenScreen menu("main_menu.da");
  TmuxSession session(directory_, 60, 20);
  const std::string screen = session.WaitForText("sonoflet needs an 80x25 terminal");
  EXPECT_NE(screen.find(menu.Cells(1, 2, 60)), std::string::npos) << screen;
  session.Resize(80, 25);
  session.WaitForScreen([&](const std::string& s) {
    return s.find("needs an 80x25") == std::string::npos &&
           s.find(menu.Row(20)) != std::string::npos;
  });
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 9);
}

// A run-time error puts the terminal back before it is reported.
TEST_F(TerminalFrontEndTest, RunTimeErrorRestoresTheTerminalThenReports) {
  directory_.Write("sonoflet.col", "300\n");
  TmuxSession session(directory_, 80, 25);
  EXPECT_EQ(session.WaitForExit(), 201);
  EXPECT_EQ(directory_.Read("stderr.txt").substr(0, 18), "Runtime error 201:")
      << directory_.Read("stderr.txt");
  EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")))
      << directory_.Read("terminal_mode.txt");
}

// A signal that ends the program leaves the terminal as it found it.
TEST_F(TerminalFrontEndTest, FatalSignalRestoresTheTerminal) {
  TmuxSession session(directory_, 80, 25);
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  const pid_t program = session.ProgramId();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM);
  EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")))
      << directory_.Read("terminal_mode.txt");
}

// A terminal that goes away is like a window that is closed: the program ends as
// Escape in the main menu ends it.
TEST_F(TerminalFrontEndTest, HangUpEndsTheProgramAsEscapeDoes) {
  TmuxSession session(directory_, 80, 25);
  session.Keys("F3");
  session.WaitForText(GoldenScreen("name_prompt.da").Row(3));
  const pid_t program = session.ProgramId();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGHUP), 0);
  EXPECT_EQ(session.WaitForExit(), 9);
  EXPECT_EQ(directory_.ReadBytes("sonoflet.def").size(), 40u);
  EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")))
      << directory_.Read("terminal_mode.txt");
}

// Sets an environment variable for the programs started while the instance lives.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// From the menu: the F1 patch "tri" with the default shape, then the editor on it.
void MakeTriangleAndEditIt(const TmuxSession& session) {
  session.Keys("F1");
  session.WaitForText(GoldenScreen("name_prompt.da").Row(15));
  session.Type("tri");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("basic_shapes_asymmetry.da").Row(15));
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("basic_shapes_power.da").Row(8));
  session.Keys("Enter");
  session.WaitForScreen(HasBraille);
  session.Keys("Space");
  session.WaitForText(GoldenScreen("name_prompt.da").Row(15));
  session.Type("*");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Keys("F4");
  session.WaitForText(GoldenScreen("name_prompt_user.da").Row(15));
  session.Type("ed");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("input_names.da").Row(15));
  session.Type("tri");
  session.Keys("Enter");
  session.WaitForText("Side:");
}

// Without a sound device the piano keys and p say so where the user looks, and the
// program goes on; nothing of the sound system reaches the terminal.
TEST_F(TerminalFrontEndTest, WithoutASoundDeviceTheMessageShowsAndTheProgramGoesOn) {
  // ALSA cannot open a device of that name, and says so on standard error.
  const Environment driver("SDL_AUDIODRIVER", "alsa");
  const Environment device("AUDIODEV", "sonoflet-no-such-device");
  TmuxSession session(directory_, 80, 25);
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  MakeTriangleAndEditIt(session);
  session.Type("z");
  session.WaitForText("Ingen lydenhed");
  session.Keys("Right");
  session.WaitForScreen([](const std::string& s) { return s.find("Ingen lydenhed") == s.npos; });
  session.Keys("Escape");  // saves
  session.WaitForText(GoldenScreen("name_prompt_user.da").Row(15));
  session.Type("*");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Type("p");
  session.WaitForText("  Ingen lydenhed");
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 9);
  EXPECT_TRUE(directory_.Exists("ed.pat"));
  EXPECT_EQ(directory_.Read("stderr.txt"), "");
}

// With a sound device (SDL's disk driver writes what it plays to a file) a piano key is
// heard, and the signals that end the program still do.
TEST_F(TerminalFrontEndTest, APianoKeyPlaysThroughSdlsAudio) {
  const std::string played = (directory_.path() / "played.raw").string();
  const Environment driver("SDL_AUDIODRIVER", "disk");
  const Environment file("SDL_DISKAUDIOFILE", played);
  TmuxSession session(directory_, 80, 25);
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  MakeTriangleAndEditIt(session);
  session.Type("z");
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    bytes = directory_.Exists("played.raw") ? directory_.Read("played.raw") : std::string();
    if (bytes.size() > 44100 * 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(bytes.size(), 44100u * 4u) << "nothing was played";
  EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos) << "only silence was played";
  EXPECT_EQ(directory_.Read("stderr.txt"), "");
  const pid_t program = session.ProgramId();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM);
}

TEST(TerminalFrontEndWithoutTerminal, EndsWithAClearMessage) {
  ScratchDirectory directory;
  const RunResult result = RunSonoflet(directory, {"--ui=terminal"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.standard_error.find("needs a terminal"), std::string::npos)
      << result.standard_error;
}

}  // namespace
}  // namespace sonoflet::testing
