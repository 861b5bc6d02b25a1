// The real program under faults and bad input: signals.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

using namespace std::chrono_literals;

void MakeNoisePatch(const ScratchDirectory& dir, const std::string& name) {
  const auto made = RunScript(dir, "F3 \"" + name + "\" Enter Space \"*\" Enter Esc");
  ASSERT_EQ(made.status, 9) << made.standard_error;
  std::filesystem::remove(dir.path() / "sonoflet.cfg");
  std::filesystem::remove(dir.path() / "sonoflet.def");
}

// A stop signal in the middle of editing ends the run as Escape in the main menu: the
// parameter file is written, the edit is dropped, nothing is left behind.
TEST(Signals, InterruptTerminateAndHangUpEndAHeadlessRunAsEscape) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    ScratchDirectory dir;
    MakeNoisePatch(dir, "in");
    RunningProgram program(
        dir,
        {"--ui=headless", "--keys=F4 \"out\" Enter \"in\" Enter @text=editing.txt Up*1000000 Esc"});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!dir.Exists("editing.txt") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(dir.Exists("editing.txt")) << "the editor never started";
    program.Signal(signal_number);
    EXPECT_EQ(program.Wait(), 9);
    EXPECT_EQ(dir.ReadBytes("sonoflet.def").size(), 40u);
    EXPECT_FALSE(dir.Exists("out.pat"));
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
  }
}

}  // namespace
}  // namespace sonoflet::testing
