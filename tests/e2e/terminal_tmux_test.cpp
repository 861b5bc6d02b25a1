// The terminal front end for real: the program runs in a detached tmux session, keys
// go in with send-keys and the screen comes back with capture-pane.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/golden.h"
#include "support/run_program.h"
#include "support/shell.h"

namespace sonoflet::testing {
namespace {

// The output of a tmux command; empty when tmux fails (the session not up yet, or gone),
// which holds none of the texts the callers wait for.
std::string Output(const std::string& command) {
  return Capture(command).value_or("");
}

// A tmux server of its own (its own socket, no configuration) with one session that
// runs the program in `directory`. After the program, the script records its exit
// status and the terminal's mode.
class TmuxSession {
 public:
  // `environment` goes before the program ("TERM=vt100 LC_ALL=C").
  TmuxSession(const ScratchDirectory& directory, int columns, int rows,
              const std::string& arguments = "", const std::string& environment = "")
      : directory_(directory) {
    std::random_device random;
    socket_ = "sonoflet-e2e-" + std::to_string(getpid()) + "-" + std::to_string(random());
    const std::string script = (directory.path() / "run.sh").string();
    std::ofstream(script) << "#!/bin/sh\n"
                          << "cd " << Quoted(directory.path().string()) << " || exit 1\n"
                          << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
                          << "infocmp \"$TERM\" > /dev/null 2>&1 || export TERM=screen\n"
                          << environment << " " << Quoted(ProgramPath()) << " --ui=terminal "
                          << arguments << " 2> stderr.txt\n"
                          << "status=$?\n"
                          << "stty -a > terminal_mode.txt\n"
                          << "echo $status > status.tmp && mv status.tmp exit_status\n"
                          // The pane stays a moment, so that its modes can be looked at.
                          << "sleep 2\n";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s main " + Quoted("sh " + script));
  }
  ~TmuxSession() { Tmux("kill-server"); }

  std::string Screen() const { return Output(TmuxCommand("capture-pane -p -t main")); }

  // Named keys as tmux knows them ("F8", "Enter", "Escape").
  void Keys(const std::string& keys) const { Tmux("send-keys -t main " + keys); }
  // Text typed as it stands.
  void Type(const std::string& text) const { Tmux("send-keys -t main -l " + Quoted(text)); }
  // Bytes as a terminal sends them, escape sequences included, in one piece.
  void Bytes(std::string_view bytes) const {
    std::string hex;
    for (char c : bytes) {
      char digits[4];
      std::snprintf(digits, sizeof digits, " %02x", static_cast<unsigned char>(c));
      hex += digits;
    }
    Tmux("send-keys -t main -H" + hex);
  }
  // A flag of the pane's terminal modes ("mouse_sgr_flag").
  std::string PaneFlag(const std::string& name) const {
    return Output(TmuxCommand("display -p -t main '#{" + name + "}'"));
  }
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
  // A large frame reaches the pane in pieces: a test that checks several texts of one
  // screen waits for all of them.
  std::string WaitForTexts(const std::vector<std::string>& texts) const {
    return WaitForScreen([&](const std::string& s) {
      return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return s.find(text) != std::string::npos;
      });
    });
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
    const std::string shell = Output(TmuxCommand("display -p -t main '#{pane_pid}'"));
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
    if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is not installed (tools/install-deps)";
  }
  ScratchDirectory directory_;
};

TEST_F(TerminalFrontEndTest, MenuLanguageNoisePatchAndEscape) {
  // The menu's title, F3 and Esc entries; the name prompt's help line and label.
  const GoldenScreen danish_menu("main_menu.da");
  const GoldenScreen english_menu("main_menu.en");
  const GoldenScreen name_prompt("name_prompt.en");
  TmuxSession session(directory_, 80, 25, "--text-dump=last.txt");
  std::string screen =
      session.WaitForTexts({danish_menu.Row(2), danish_menu.Row(8), danish_menu.Row(20)});
  EXPECT_NE(screen.find(danish_menu.Row(8)), std::string::npos) << screen;
  EXPECT_NE(screen.find(danish_menu.Row(20)), std::string::npos) << screen;

  session.Keys("F8");
  screen = session.WaitForTexts({english_menu.Row(8), english_menu.Row(20)});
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
  const std::string screen =
      session.WaitForTexts({"sonoflet needs an 80x24 terminal", menu.Cells(1, 2, 60)});
  EXPECT_NE(screen.find(menu.Cells(1, 2, 60)), std::string::npos) << screen;
  session.Resize(80, 25);
  session.WaitForScreen([&](const std::string& s) {
    return s.find("needs an 80x24") == std::string::npos &&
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
  ASSERT_EQ(kill(program, SIGQUIT), 0);
  EXPECT_EQ(session.WaitForExit(), 128 + SIGQUIT);
  EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")))
      << directory_.Read("terminal_mode.txt");
}

// A terminal that goes away is like a window that is closed, and so are an interrupt
// and a request to terminate: the program ends as Escape in the main menu ends it, and
// the patch whose name was being asked for is not made.
TEST_F(TerminalFrontEndTest, HangUpInterruptAndTerminateEndTheProgramAsEscapeDoes) {
  for (const int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchDirectory directory;
    TmuxSession session(directory, 80, 25);
    session.Keys("F3");
    session.WaitForText(GoldenScreen("name_prompt.da").Row(3));
    const pid_t program = session.ProgramId();
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, signal_number), 0);
    EXPECT_EQ(session.WaitForExit(), 9);
    EXPECT_EQ(directory.ReadBytes("sonoflet.def").size(), 40u);
    EXPECT_FALSE(directory.Exists("sonoflet.cfg"));
    EXPECT_TRUE(IsOrdinaryMode(directory.Read("terminal_mode.txt")))
        << directory.Read("terminal_mode.txt");
  }
}

// An input patch for the editor: length 3 makes a period of 600 samples, three pages.
void WriteInputPatch(const ScratchDirectory& directory) {
  const RunResult made = RunScript(
      directory, "F1 \"in\" Enter \"30\" Enter \"0.7 1.5\" Enter Space \"*\" Enter Esc", {"3"});
  ASSERT_EQ(made.status, 9) << made.standard_error;
}

// F4 with the input patch: the editor's screen, once its status lines stand.
std::string OpenTheEditor(const TmuxSession& session) {
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Keys("F4");
  session.WaitForText(GoldenScreen("name_prompt_user.da").Row(3));
  session.Type("out");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("input_names.da").Row(4));
  session.Type("in");
  session.Keys("Enter");
  return session.WaitForText("Side:   1 /   3");
}

// The editor's panel, whole, on the terminals users have: 80x25 (the program's own
// size), 80x24 (most terminals' first size) and a large one.
TEST_F(TerminalFrontEndTest, EditorShowsItsWholePanelAtEverySize) {
  WriteInputPatch(directory_);
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{80, 24}, std::pair{120, 50}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    TmuxSession session(directory_, columns, rows, "3");
    OpenTheEditor(session);
    std::vector<std::string> expected;
    for (const GraphicsText& text : GoldenGraphicsTexts("editor_key_help.da"))
      expected.push_back(text.text);
    for (const char* status : {"x   :   100", "y   :   0", "Hor.: 1", "Ver.: 1", "Per.:   600",
                               "Beg.:     0", "Mar.:     0-  600", "TAB 1/2/3x: SH/CTRL/ALT"})
      expected.emplace_back(status);
    const std::string screen = session.WaitForTexts(expected);
    EXPECT_TRUE(HasBraille(screen)) << screen;
    for (const std::string& text : expected)
      EXPECT_NE(screen.find(text), std::string::npos) << text << " in\n" << screen;
    session.Keys("Escape");
    session.WaitForText(GoldenScreen("name_prompt_user.da").Row(3));
    session.Type("*");
    session.Keys("Enter");
    session.WaitForText(GoldenScreen("main_menu.da").Row(2));
    session.Keys("Escape");
    EXPECT_EQ(session.WaitForExit(), 9);
    std::filesystem::remove(directory_.path() / "exit_status");
  }
}

// On 24 rows the text screens leave out an empty row: the overtone form's help line on
// row 25 stays in sight, on the terminal's last row.
TEST_F(TerminalFrontEndTest, TwentyFourRowsShowTheTextScreensLastRow) {
  const GoldenScreen form("overtones_overtone.da");
  TmuxSession session(directory_, 80, 24);
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Keys("F2");
  session.WaitForText(GoldenScreen("name_prompt.da").Row(3));
  session.Type("organ");
  session.Keys("Enter");
  const std::string screen = session.WaitForTexts({form.Row(25), form.Row(2)});
  EXPECT_EQ(SplitLines(screen).at(23), form.Row(25)) << screen;
  EXPECT_NE(screen.find(form.Row(2)), std::string::npos) << screen;
  const pid_t program = session.ProgramId();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGHUP), 0);
  EXPECT_EQ(session.WaitForExit(), 9);
}

// One key of some terminal: the bytes it sends, and the key script's name for it.
struct TerminalKey {
  std::string_view bytes;
  std::string_view script;
};

// Keys as rxvt, the Linux console, xterm and kitty send them, typed into the editor at
// 80x24, save the same patch as their names typed into the headless front end; so do
// the Tab prefix and the mouse.
TEST_F(TerminalFrontEndTest, KeysOfEveryTerminalSaveWhatTheirHeadlessKeysSave) {
  WriteInputPatch(directory_);
  const TerminalKey before_the_click[] = {
      {"\x1b[1;5A", "C-Up"},  // xterm
      {"\x1b[25~", "S-F3"},   // rxvt and the console: F13
      {"\x1b[15^", "C-F5"},   // rxvt
      {"\x1b[C", "Right"},    // the console
      {"\x1b[C", "Right"},
      {"\x1b[13;5~", "C-F3"},        // kitty's F3
      {"\x1bOA", "Up"},              // xterm's application cursor keys
      {"\x1b[23$", "S-F11"},         // rxvt
      {"\x1bOd", "C-Left"},          // rxvt
      {"\x1b[57418;5u", "C-Right"},  // kitty's keypad
      {"\x1b[A", "Up"},
      {"\x1b[[A", "F1"},      // the console
      {"\t\x1b[[A", "S-F1"},  // the Tab prefix
      {"\x1b[3~", "Del"},
      {"\x1b[3^", "C-Del"},      // rxvt
      {"\x1b[2;3~", "A-Ins"},    // xterm
      {"\x1b[1;3P", "A-F1"},     // xterm and kitty
      {"\t\t\x1b[D", "C-Left"},  // the Tab prefix
      {"\x1b[<65;10;5M", "WheelDown"},
  };
  TmuxSession session(directory_, 80, 24, "3");
  OpenTheEditor(session);
  std::string script = "F4 \"out\" Enter \"in\" Enter";
  for (const TerminalKey& key : before_the_click) {
    session.Bytes(key.bytes);
    script += " " + std::string(key.script);
  }
  // A click on the wave, press and release; the headless script clicks on the cursor
  // line of the column the terminal's click chose.
  session.Bytes("\x1b[<0;10;5M\x1b[<0;10;5m");
  const std::string screen = session.WaitForScreen([](const std::string& s) {
    return s.find("Side:   2 /   3") != std::string::npos &&
           s.find("x   :   200") == std::string::npos;
  });
  const auto at = screen.find("x   :   ");
  ASSERT_NE(at, std::string::npos) << screen;
  const int column = std::atoi(screen.c_str() + at + 8) - 200;
  // Cell 10 of the 31 the wave has at 80x24 stands for pixel 131: column 56.
  EXPECT_NEAR(column, 56, 4) << screen;
  script += " @click=" + std::to_string(2 * column + 20) + ",100";
  const TerminalKey after_the_click[] = {
      {"\x1b[A", "Up"}, {"\x1b[27u", "Esc"},  // kitty's Escape saves
  };
  for (const TerminalKey& key : after_the_click) {
    session.Bytes(key.bytes);
    script += " " + std::string(key.script);
  }
  session.WaitForText(GoldenScreen("name_prompt_user.da").Row(3));
  session.Type("*");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Keys("Escape");
  ASSERT_EQ(session.WaitForExit(), 9) << directory_.Read("stderr.txt");

  ScratchDirectory headless;
  WriteInputPatch(headless);
  const RunResult result = RunScript(headless, script + " \"*\" Enter Esc", {"3"});
  ASSERT_EQ(result.status, 9) << result.standard_error;
  const std::vector<uint8_t> saved = directory_.ReadBytes("out.pat");
  ASSERT_GT(saved.size(), 335u);
  EXPECT_EQ(saved, headless.ReadBytes("out.pat")) << script;
  EXPECT_NE(saved, directory_.ReadBytes("in.pat"));
}

// A terminal that cannot place its cursor is refused; one without an alternate screen
// is cleared at the end; a character set without Danish letters spells them out.
TEST_F(TerminalFrontEndTest, DumbVt100AndPlainCharacterSets) {
  {
    TmuxSession session(directory_, 80, 25, "", "TERM=dumb");
    EXPECT_EQ(session.WaitForExit(), 1);
    EXPECT_NE(directory_.Read("stderr.txt").find("(TERM=dumb) cannot move its cursor"),
              std::string::npos)
        << directory_.Read("stderr.txt");
    EXPECT_TRUE(IsOrdinaryMode(directory_.Read("terminal_mode.txt")));
  }
  std::filesystem::remove(directory_.path() / "exit_status");
  TmuxSession session(directory_, 80, 25, "", "TERM=vt100 LC_ALL=C");
  const std::string menu =
      session.WaitForTexts({"<F3>  Hvid stoej.", "<F4>  Brugerdefinerbar \"patch\"."});
  EXPECT_NE(menu.find("<F4>  Brugerdefinerbar \"patch\"."), std::string::npos) << menu;
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 9);
  const std::string after = session.Screen();
  EXPECT_EQ(after.find("S O N O F L E T"), std::string::npos) << after;
}

// Mouse reports are on while the program runs and off after it; a click on a menu line
// chooses it, as the key would.
TEST_F(TerminalFrontEndTest, ClicksChooseMenuLinesAndTheMouseIsLetGoAtTheEnd) {
  TmuxSession session(directory_, 80, 25);
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  EXPECT_EQ(session.PaneFlag("mouse_sgr_flag"), "1\n");
  session.Bytes("\x1b[<0;20;3M\x1b[<0;20;3m");  // between the lines: nothing
  session.Bytes("\x1b[<0;20;8M\x1b[<0;20;8m");  // the F3 line
  session.WaitForText(GoldenScreen("name_prompt.da").Row(3));
  session.Type("*");
  session.Keys("Enter");
  session.WaitForText(GoldenScreen("main_menu.da").Row(2));
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 9);
  EXPECT_EQ(session.PaneFlag("mouse_sgr_flag"), "0\n");
  EXPECT_EQ(session.PaneFlag("mouse_standard_flag"), "0\n");
  EXPECT_FALSE(directory_.Exists("sonoflet.pat"));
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
  // SDL's audio leaves the stop signals to the program: SIGTERM ends it as Escape does.
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(session.WaitForExit(), 9);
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
