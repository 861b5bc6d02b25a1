#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/errors.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::TemporaryFilesIn;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  testing::ScratchDirectory scratch_;
  std::filesystem::path previous_;
};

int ErrorStatusOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.status();
  }
  return 0;
}

TEST_F(FilesTest, AnUncommittedFileLeavesTheOldOneInPlace) {
  scratch_.Write("bell.pat", "good");
  {
    OutputFile file("bell.pat");
    file.WriteText("half");
  }  // discarded
  EXPECT_EQ(scratch_.Read("bell.pat"), "good");
  {
    OutputFile file("bell.pat");
    file.WriteWord(0x4241);
    file.Commit();
  }
  EXPECT_EQ(scratch_.Read("bell.pat"), "AB");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file is left
  struct stat info {};
  ASSERT_EQ(stat("bell.pat", &info), 0);
  EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "created with the usual permissions";
}

TEST_F(FilesTest, OnlyRegularFilesExistAndAreRead) {
  scratch_.Write("here.def", "x");
  EXPECT_TRUE(FileExists("here.def"));
  EXPECT_FALSE(FileExists("missing.def"));
  EXPECT_FALSE(FileExists(""));
  std::filesystem::create_directory(scratch_.path() / "folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", scratch_.path() / "zero");
  // None of these may block or be read without end.
  for (const char* name : {"folder", "pipe", "zero"}) {
    EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_EQ(ErrorStatusOf([name] { InputFile file(name); }), 2) << name;
    EXPECT_EQ(ErrorStatusOf([name] { ReadWholeFile(name, 10); }), 2) << name;
  }
}

TEST_F(FilesTest, AWholeFileIsReadUpToItsLimit) {
  scratch_.Write("ten", "0123456789");
  EXPECT_EQ(ReadWholeFile("ten", 10), "0123456789");
  EXPECT_EQ(ReadWholeFile("ten", 9), std::nullopt);
  scratch_.Write("empty", "");
  EXPECT_EQ(ReadWholeFile("empty", 0), "");
}

TEST(FileNames, OnlyNamesInTheCurrentFolderStayThere) {
  for (const char* name : {"bell", "", "a.b", "...", ".hidden", "..x", "æøå"}) {
    EXPECT_TRUE(NameStaysInFolder(name)) << name;
  }
  for (const char* name : {".", "..", "../x", "/tmp/x", "a/b", "x/", "/"}) {
    EXPECT_FALSE(NameStaysInFolder(name)) << name;
  }
}

// While a file is written its temporary file has no name (where the file system allows
// it, as /tmp's does), so not even a kill can leave it behind.
TEST_F(FilesTest, TheTemporaryFileHasNoNameUntilItIsComplete) {
  OutputFile file("bell.pat");
  file.WriteText(std::string(200000, 'x'));  // past the buffer: bytes are on disk
  const auto listing = TemporaryFilesIn(scratch_.path());
  if (!listing.empty()) GTEST_SKIP() << "no anonymous files here: " << listing.front();
  EXPECT_FALSE(scratch_.Exists("bell.pat"));
  file.Commit();
  EXPECT_EQ(scratch_.Read("bell.pat").size(), 200000u);
  EXPECT_TRUE(TemporaryFilesIn(scratch_.path()).empty());
}

// A file that another program makes under the name while this one writes is replaced
// as any file there: the new file does not fail for it, and nothing is left behind.
TEST_F(FilesTest, AFileMadeUnderTheNameMeanwhileIsReplaced) {
  OutputFile file("bell.pat");
  file.WriteText("new");
  scratch_.Write("bell.pat", "other");
  file.Commit();
  EXPECT_EQ(scratch_.Read("bell.pat"), "new");
  EXPECT_TRUE(TemporaryFilesIn(scratch_.path()).empty());
}

TEST_F(FilesTest, AReplacedFileKeepsItsModeAndOwnerAndALinkStaysALink) {
  std::filesystem::create_directory(scratch_.path() / "store");
  scratch_.Write("store/real.pat", "old");
  ASSERT_EQ(chmod("store/real.pat", 0640), 0);
  const bool root = getuid() == 0;
  if (root) {
    ASSERT_EQ(chown("store/real.pat", 65534, 65534), 0);
  }
  std::filesystem::create_symlink("store/real.pat", scratch_.path() / "link.pat");
  std::filesystem::create_symlink("link.pat", scratch_.path() / "chain.pat");

  for (const char* name : {"link.pat", "chain.pat"}) {
    OutputFile file(name);
    file.WriteText(name);
    file.Commit();
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.path() / name)) << name;
    EXPECT_EQ(scratch_.Read("store/real.pat"), name);
  }
  struct stat info {};
  ASSERT_EQ(stat("store/real.pat", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
  }
  EXPECT_TRUE(TemporaryFilesIn(scratch_.path()).empty());
  EXPECT_TRUE(TemporaryFilesIn(scratch_.path() / "store").empty());

  // A link to where nothing is yet makes the file there.
  std::filesystem::create_symlink("store/new.pat", scratch_.path() / "ahead.pat");
  WriteTextFile("ahead.pat", {"new"});
  EXPECT_EQ(scratch_.Read("store/new.pat"), "new\r\n");
}

ino_t InodeOf(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 ? info.st_ino : 0;
}

// A target that already holds the bytes is left alone (the same file, not a copy of it);
// any difference, in the first or the last byte, in length, or made to the target while
// the file was written, puts the new bytes in place.
TEST_F(FilesTest, ATargetHoldingTheSameBytesIsLeftAlone) {
  const std::string big(200000, 'x');  // past the buffer: flushed while being written
  std::string big_last = big;
  big_last.back() = 'y';
  const std::string full(64 * 1024, 'z');  // a whole buffer, read back in whole pieces
  struct Case {
    const char* what;
    std::string old_bytes;
    std::string new_bytes;
    std::string changed_meanwhile;  // written to the target before the Commit
    bool left_alone;
  };
  const Case cases[] = {
      {"same", "0 bell\r\n", "0 bell\r\n", "", true},
      {"both empty", "", "", "", true},
      {"same size", "0 bell", "0 belt", "", false},
      {"shorter", "0 bells", "0 bell", "", false},
      {"longer", "0 bel", "0 bell", "", false},
      {"big, same", big, big, "", true},
      {"big, last byte", big, big_last, "", false},
      {"big, first byte", big_last, "y" + big.substr(1), "", false},
      {"changed meanwhile", "0 bell", "0 bell", "0 belt", false},
      {"a full buffer, same", full, full, "", true},
      {"a full buffer, grown meanwhile", full, full, full + "z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_.Write("bell.cfg", c.old_bytes);
    const ino_t before = InodeOf("bell.cfg");
    {
      OutputFile file("bell.cfg");
      file.WriteText(c.new_bytes);
      if (!c.changed_meanwhile.empty()) scratch_.Write("bell.cfg", c.changed_meanwhile);
      file.Commit();
      EXPECT_FALSE(file.is_open());
    }
    EXPECT_EQ(scratch_.Read("bell.cfg"), c.new_bytes);
    EXPECT_EQ(InodeOf("bell.cfg") == before, c.left_alone);
    EXPECT_TRUE(TemporaryFilesIn(scratch_.path()).empty());
  }
}

TEST_F(FilesTest, ATargetThatIsNoRegularFileIsNotReplaced) {
  std::filesystem::create_directory(scratch_.path() / "folder.pat");
  ASSERT_EQ(mkfifo("pipe.pat", 0600), 0);
  std::filesystem::create_symlink("/dev/null", scratch_.path() / "null.pat");
  std::filesystem::create_symlink("loop.pat", scratch_.path() / "loop.pat");
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("folder.pat"); }), 5);
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("pipe.pat"); }), 5);
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("null.pat"); }), 5);
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("loop.pat"); }), 3);
  EXPECT_TRUE(std::filesystem::is_fifo(scratch_.path() / "pipe.pat"));
}

// A failed Commit leaves the target as it was and the file can be tried again.
TEST_F(FilesTest, AFailedCommitDiscardsAndReopenTriesAgain) {
  OutputFile file("bell.pat");
  file.WriteText("first");
  std::filesystem::create_directory(scratch_.path() / "bell.pat");
  EXPECT_EQ(ErrorStatusOf([&] { file.Commit(); }), 5);
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(TemporaryFilesIn(scratch_.path()).empty());
  std::filesystem::remove(scratch_.path() / "bell.pat");
  file.Reopen();
  file.WriteText("second");
  file.Commit();
  EXPECT_EQ(scratch_.Read("bell.pat"), "second");
}

// A temporary file whose process has ended is removed at start; one whose process runs,
// or that a process holds locked, stays.
TEST_F(FilesTest, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  const std::string dead = ".sonoflet-" + std::to_string(ended) + "-aaaaaa";
  const std::string live = ".sonoflet-" + std::to_string(getpid()) + "-bbbbbb";
  const std::string locked = ".sonoflet-" + std::to_string(ended) + "-cccccc";
  const std::string old_style = ".sonoflet-Xy12ab";
  for (const auto& name : {dead, live, locked, old_style}) scratch_.Write(name, "stale");
  std::filesystem::create_directory(scratch_.path() / ".sonoflet-1-folder");
  const int holder = open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  RemoveStaleTemporaryFiles();
  close(holder);
  EXPECT_FALSE(scratch_.Exists(dead));
  EXPECT_FALSE(scratch_.Exists(old_style));
  EXPECT_TRUE(scratch_.Exists(live));
  EXPECT_TRUE(scratch_.Exists(locked));
  EXPECT_TRUE(scratch_.Exists(".sonoflet-1-folder"));
}

TEST_F(FilesTest, FailuresCarryTheirRunTimeErrorNumbers) {
  EXPECT_EQ(ErrorStatusOf([] { InputFile file("missing.def"); }), 2);
  EXPECT_EQ(ErrorStatusOf([] { InputFile file("nowhere/x.def"); }), 2);
  scratch_.Write("plain", "x");
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("plain/x.pat"); }), 3);
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("nowhere/x.pat"); }), 3);
  scratch_.Write("short.def", "abc");
  EXPECT_EQ(ErrorStatusOf([] {
              InputFile file("short.def");
              file.ReadWord();
              file.ReadWord();
            }),
            100);
  if (getuid() != 0) {
    std::filesystem::create_directory(scratch_.path() / "locked");
    // A file the user may write, in a folder that cannot take its replacement.
    scratch_.Write("locked/old.pat", "old");
    chmod((scratch_.path() / "locked").c_str(), 0500);
    EXPECT_EQ(ErrorStatusOf([] { OutputFile file("locked/x.pat"); }), 5);
    EXPECT_EQ(ErrorStatusOf([] { OutputFile file("locked/old.pat"); }), 5);
    chmod((scratch_.path() / "locked").c_str(), 0700);
  }
}

TEST_F(FilesTest, TextFilesReadAsLinesInCp865) {
  scratch_.Write("help.txt",
                 "one\r\ntwo\n\n\x0c"
                 "fire\nsk\xC3\xA6rm");
  TextLines reader(*ReadWholeFile("help.txt", kSettingsFileLimitBytes));
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "",
                                             "\x0c"
                                             "fire",
                                             "sk\x91rm"}));
  EXPECT_EQ(reader.ReadLine(), "");
  WriteTextFile("out.cfg", {"0 bell"});
  EXPECT_EQ(scratch_.Read("out.cfg"), "0 bell\r\n");
}

}  // namespace
}  // namespace sonoflet
