// The real program under faults and bad input: files the user may not write, links,
// names that leave the folder, special and huge files, signals, kills, too few file
// handles, too little memory, a full disk, an overflowing sum.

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

#include "support/golden.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

using namespace std::chrono_literals;

// Whether the program under test runs with the sanitizers (built as the tests are).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kCannotBecomeNobody = 126;
constexpr uid_t kNobody = 65534;
// A noise patch of the default length: the header and 300 samples.
constexpr std::size_t kNoisePatchBytes = 335 + 2 * 300;

// The file belongs to the user the program runs as, so that only its mode protects it.
void GiveToOrdinaryUser(const std::filesystem::path& path) {
  if (getuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
}

RunOptions AsOrdinaryUser() {
  RunOptions limits;
  limits.as_ordinary_user = true;
  return limits;
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void MakeNoisePatch(const ScratchDirectory& dir, const std::string& name,
                    const std::vector<std::string>& arguments = {}) {
  const auto made = RunScript(dir, "F3 \"" + name + "\" Enter Space \"*\" Enter Esc", arguments);
  ASSERT_EQ(made.status, 9) << made.standard_error;
  std::filesystem::remove(dir.path() / "sonoflet.cfg");
  std::filesystem::remove(dir.path() / "sonoflet.def");
}

TEST(ProtectedFiles, AProtectedPatchIsKeptAndItsNameAskedForAgain) {
  ScratchDirectory dir;
  dir.Write("p.pat", "protected");
  GiveToOrdinaryUser(dir.path() / "p.pat");
  ASSERT_EQ(chmod((dir.path() / "p.pat").c_str(), 0444), 0);
  const RunOptions ordinary = AsOrdinaryUser();
  const auto result =
      RunScript(dir, "F3 \"p\" Enter @text=refused.txt \"*\" Enter Esc", {}, ordinary);
  if (result.status == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(dir.Read("p.pat"), "protected");
  EXPECT_EQ(ModeOf(dir.path() / "p.pat"), 0444u);
  EXPECT_EQ(SplitLines(dir.Read("refused.txt")).at(3), std::string(29, ' ') + "Adgang nægtet");

  // Where the program ends, a file it may not replace is its exit status.
  dir.Write("sonoflet.def", "protected");
  GiveToOrdinaryUser(dir.path() / "sonoflet.def");
  ASSERT_EQ(chmod((dir.path() / "sonoflet.def").c_str(), 0444), 0);
  const auto at_end = RunScript(dir, "Esc", {}, ordinary);
  EXPECT_EQ(at_end.status, 5);
  EXPECT_NE(at_end.standard_error.find("Runtime error 5"), std::string::npos)
      << at_end.standard_error;
  EXPECT_EQ(dir.Read("sonoflet.def"), "protected");
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
}

TEST(ProtectedFiles, ALinkedPatchIsWrittenWhereItPointsAndKeepsItsMode) {
  ScratchDirectory dir;
  const auto store = dir.path() / "store";
  std::filesystem::create_directory(store);
  std::filesystem::permissions(store, std::filesystem::perms::all);
  dir.Write("store/real.pat", "old");
  GiveToOrdinaryUser(store / "real.pat");
  ASSERT_EQ(chmod((store / "real.pat").c_str(), 0640), 0);
  std::filesystem::create_symlink("store/real.pat", dir.path() / "p.pat");
  const auto result = RunScript(dir, "F3 \"p\" Enter Space \"*\" Enter Esc", {}, AsOrdinaryUser());
  if (result.status == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "p.pat"));
  EXPECT_EQ(dir.ReadBytes("store/real.pat").size(), kNoisePatchBytes);
  EXPECT_EQ(ModeOf(store / "real.pat"), 0640u);
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 p\r\n");
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
  EXPECT_TRUE(TemporaryFilesIn(store).empty());
}

TEST(Names, NamesOutsideTheFolderAreRefusedAndAskedAgain) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "a");
  const std::string absolute = "/tmp/sonoflet-escaped-" + std::to_string(getpid());
  const std::string message = std::string(29, ' ') + "Kun et filnavn i denne mappe (ingen /)";
  const auto result = RunScript(dir, "F3 \"../escaped\" Enter @text=up.txt \"" + absolute +
                                         "\" Enter \"a/b\" Enter \"..\" Enter \"*\" Enter "
                                         "F4 \"out\" Enter \"../escaped\" Enter @text=input.txt "
                                         "\"in ../other +\" Enter \"*\" Enter "
                                         "F6 \"(../escaped\" Enter @text=form.txt Enter*20 Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(SplitLines(dir.Read("up.txt")).at(3), message);
  const auto input = SplitLines(dir.Read("input.txt"));
  EXPECT_EQ(input.at(6), message);
  EXPECT_EQ(input.at(5), GoldenScreen("input_names.da").Row(6)) << "the answer is cleared";
  const auto form = SplitLines(dir.Read("form.txt"));
  EXPECT_TRUE(form.at(1).ends_with("1            Kun et filnavn i denne mappe (ingen /)"))
      << form.at(1);
  for (const std::filesystem::path& outside :
       {dir.path().parent_path() / "escaped.pat", std::filesystem::path(absolute + ".pat"),
        dir.path() / "a" / "b.pat", dir.path().parent_path() / "escaped.def"}) {
    EXPECT_FALSE(std::filesystem::exists(outside)) << outside;
  }
  EXPECT_FALSE(dir.Exists("out.pat"));
  EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
}

// FIFOs, devices and folders are no files to read; files beyond the limits are refused.
// None of it may hang the program or end it in an abort.
TEST(SpecialFiles, FifosDevicesAndHugeFilesNeitherHangNorAbort) {
  const auto fifo = [](const char* name) {
    return [name](const ScratchDirectory& dir) {
      ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0600), 0);
    };
  };
  const auto zero = [](const char* name) {
    return [name](const ScratchDirectory& dir) {
      std::filesystem::create_symlink("/dev/zero", dir.path() / name);
    };
  };
  const auto huge = [](const char* name) {
    return [name](const ScratchDirectory& dir) { dir.Write(name, std::string(2 << 20, '1')); };
  };
  struct Case {
    const char* what;
    std::function<void(const ScratchDirectory&)> set_up;
    std::vector<std::string> arguments;
    int status;
    const char* standard_error = "";  // a part of it
  };
  const std::string f4 = "--keys=F4 \"out\" Enter \"in\" Enter \"*\" Enter Esc";
  const Case cases[] = {
      {"FIFO colour file", fifo("sonoflet.col"), {"--keys=Esc"}, 9},
      {"FIFO help file", fifo("sonoflet.txt"), {"--keys=F7 Esc Esc"}, 9},
      {"FIFO parameter file", fifo("in.def"), {"--keys=Esc", "(in"}, 9},
      {"FIFO input patch", fifo("in.pat"), {f4}, 9},
      {"help file linked to /dev/zero", zero("sonoflet.eng"), {"--keys=F8 F7 Esc Esc"}, 9},
      {"colour file linked to /dev/zero", zero("sonoflet.col"), {"--keys=Esc"}, 9},
      {"huge colour file", huge("sonoflet.col"), {"--keys=Esc"}, 100, "Runtime error 100"},
      {"huge parameter file", huge("in.def"), {"--keys=Esc", "(in"}, 100, "Runtime error 100"},
      {"key script linked to /dev/zero",
       zero("zero.keys"),
       {"--keys-file=zero.keys"},
       64,
       "larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    c.set_up(dir);
    std::vector<std::string> arguments = {"--ui=headless"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunOptions limits;
    limits.timeout_seconds = 20;
    const auto result = RunSonoflet(dir, arguments, limits);
    EXPECT_EQ(result.status, c.status) << result.standard_error;
    EXPECT_NE(result.standard_error.find(c.standard_error), std::string::npos)
        << result.standard_error;
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
  }

  // A huge help file shows only why it is not shown; in F6 a huge parameter file is
  // refused on the length line.
  ScratchDirectory dir;
  huge("sonoflet.txt")(dir);
  huge("big.def")(dir);
  const auto result =
      RunScript(dir, "F7 @text=help.txt Space F6 \"(big\" Enter @text=form.txt Enter*20 Esc", {});
  EXPECT_EQ(result.status, 9) << result.standard_error;
  EXPECT_EQ(SplitLines(dir.Read("help.txt")).at(1), "Hjælpefilen er større end 1 MB.");
  EXPECT_TRUE(SplitLines(dir.Read("form.txt")).at(1).ends_with("1            Filen er for stor"));
}

TEST(Exhaustion, RunningOutOfFileHandlesIsRunTimeError4) {
  // The sanitizers' runtime opens pipes of its own to look at memory.
  if (kSanitized) GTEST_SKIP() << "the sanitizers need file handles of their own";
  ScratchDirectory dir;
  MakeNoisePatch(dir, "in");
  // Standard input, output and error take three handles: one is left.
  RunOptions limits;
  limits.open_files = 4;
  const auto result =
      RunScript(dir, "F4 \"out\" Enter \"in\" Enter Esc \"*\" Enter Esc", {}, limits);
  EXPECT_EQ(result.status, 4) << result.standard_error;
  EXPECT_NE(result.standard_error.find("Runtime error 4"), std::string::npos)
      << result.standard_error;
  EXPECT_FALSE(dir.Exists("out.pat"));
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
}

TEST(Exhaustion, RunningOutOfMemoryIsRunTimeError203) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
  ScratchDirectory dir;
  // Sixteen million keys, within what a script may stand for, take 640 MB.
  std::string keys;
  for (int i = 0; i < 16; ++i) keys += "Space*1000000 ";
  RunOptions limits;
  limits.address_space_bytes = 256u << 20;
  const auto result = RunScript(dir, keys, {}, limits);
  EXPECT_EQ(result.status, 203) << result.standard_error;
  EXPECT_NE(result.standard_error.find("Runtime error 203"), std::string::npos)
      << result.standard_error;
}

TEST(Overflow, AnOvertoneSumThatOverflowsIsRunTimeError205AndKeepsTheOldFile) {
  ScratchDirectory dir;
  dir.Write("tone.pat", "an earlier patch");
  const auto result = RunScript(dir,
                                "F2 \"tone\" Enter \"1\" Enter \"1e4932\" Enter Enter Enter "
                                "\"2\" Enter \"1e4932\" Enter Enter Enter Enter Space Esc");
  EXPECT_EQ(result.status, 205) << result.standard_error;
  EXPECT_NE(result.standard_error.find("Runtime error 205"), std::string::npos)
      << result.standard_error;
  EXPECT_EQ(dir.Read("tone.pat"), "an earlier patch");
  EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
}

// A disk that fills up (a file-size limit here): a generated patch is dropped and the
// menu comes back; the editor keeps its wave and goes on. Old files stay as they were.
TEST(DiskFull, AFailedWriteKeepsTheOldFileAndTheProgramGoesOn) {
  ScratchDirectory dir;
  MakeNoisePatch(dir, "in", {"5"});
  dir.Write("hiss.pat", "an earlier patch");
  dir.Write("out.pat", "an earlier patch");
  // Length 5: patches of 2,535 bytes; the parameter file and the dumps fit below.
  RunOptions full;
  full.file_size_bytes = 1500;
  const auto generated = RunScript(dir, "F3 \"hiss\" Enter @text=menu.txt Esc", {"5"}, full);
  EXPECT_EQ(generated.status, 9) << generated.standard_error;
  EXPECT_EQ(SplitLines(dir.Read("menu.txt")).at(1), GoldenScreen("main_menu.da").Row(2));
  const auto edited = RunScript(dir, "F4 \"out\" Enter \"in\" Enter Up Esc Down Esc", {"5"}, full);
  EXPECT_EQ(edited.status, 250) << "the editor is still running";
  for (const char* name : {"hiss.pat", "out.pat"}) {
    EXPECT_EQ(dir.Read(name), "an earlier patch") << name;
  }
  EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
}

ino_t InodeOf(const ScratchDirectory& dir, const std::string& name) {
  struct stat info {};
  EXPECT_EQ(stat((dir.path() / name).c_str(), &info), 0) << name;
  return info.st_ino;
}

// A run that makes the same files again leaves them as they are; the files whose bytes
// change are replaced.
TEST(UnchangedFiles, ARunThatMakesTheSameFilesLeavesThemAlone) {
  ScratchDirectory dir;
  const std::string keys = "F1 \"tri\" Enter Enter Enter Space \"*\" Enter F5";
  const std::vector<std::string> names = {"tri.pat", "sonoflet.cfg", "sonoflet.def"};
  ASSERT_EQ(RunScript(dir, keys, {"150"}).status, 0);
  std::vector<ino_t> first;
  for (const auto& name : names) first.push_back(InodeOf(dir, name));
  const std::string patch = dir.Read("tri.pat");

  ASSERT_EQ(RunScript(dir, keys, {"150"}).status, 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(InodeOf(dir, names[i]), first[i]) << names[i] << " was written again";
  }
  EXPECT_TRUE(dir.Read("tri.pat") == patch);

  // Another length: a new patch and parameter file, the same last-patch line.
  ASSERT_EQ(RunScript(dir, keys, {"10"}).status, 0);
  EXPECT_NE(InodeOf(dir, "tri.pat"), first[0]);
  EXPECT_EQ(dir.Read("tri.pat").size(), 335u + 2 * 2100);
  EXPECT_EQ(InodeOf(dir, "sonoflet.cfg"), first[1]);
  EXPECT_NE(InodeOf(dir, "sonoflet.def"), first[2]);
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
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
    EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
  }
}

// Kills at random moments while patches are written: each target is the old file or the
// complete new one, and the next run leaves no temporary file in the folder.
TEST(Signals, AKillLeavesTheOldFileOrTheNewOneAndNothingElse) {
  ScratchDirectory dir;
  constexpr std::size_t kLongPatchBytes = 335 + 2 * 30100;  // length 150
  std::string keys = "F3 ";
  for (int i = 0; i < 300; ++i) keys += "\"n\" Enter Space ";
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  for (int trial = 0; trial < 25; ++trial) {
    dir.Write("n.pat", "an earlier patch");
    RunningProgram program(dir, {"--ui=headless", "--keys=" + keys + "Esc", "150"});
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    program.Signal(SIGKILL);
    program.Wait();
    const std::string patch = dir.Read("n.pat");
    EXPECT_TRUE(patch == "an earlier patch" || patch.size() == kLongPatchBytes)
        << "trial " << trial << ": " << patch.size() << " bytes";
  }
  const auto next = RunScript(dir, "Esc");
  EXPECT_EQ(next.status, 9);
  EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
}

}  // namespace
}  // namespace sonoflet::testing
