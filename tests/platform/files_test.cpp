#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/errors.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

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

TEST_F(FilesTest, FileExistsNeverFails) {
  scratch_.Write("here.def", "x");
  EXPECT_TRUE(FileExists("here.def"));
  EXPECT_FALSE(FileExists("missing.def"));
  EXPECT_FALSE(FileExists(""));
  std::filesystem::create_directory(scratch_.path() / "folder");
  EXPECT_FALSE(FileExists("folder"));
}

TEST_F(FilesTest, FailuresCarryTheirRunTimeErrorNumbers) {
  EXPECT_EQ(ErrorStatusOf([] { InputFile file("missing.def"); }), 2);
  EXPECT_EQ(ErrorStatusOf([] { InputFile file("nowhere/x.def"); }), 2);
  scratch_.Write("plain", "x");
  EXPECT_EQ(ErrorStatusOf([] { OutputFile file("plain/x.pat"); }), 3);
  scratch_.Write("short.def", "abc");
  EXPECT_EQ(ErrorStatusOf([] {
              InputFile file("short.def");
              file.ReadWord();
              file.ReadWord();
            }),
            100);
  if (getuid() != 0) {
    std::filesystem::create_directory(scratch_.path() / "locked");
    chmod((scratch_.path() / "locked").c_str(), 0500);
    EXPECT_EQ(ErrorStatusOf([] { OutputFile file("locked/x.pat"); }), 5);
  }
}

TEST_F(FilesTest, TextFilesReadAsLinesInCp865) {
  scratch_.Write("help.txt",
                 "one\r\ntwo\n\n\x0c"
                 "fire\nsk\xC3\xA6rm");
  TextFileReader reader("help.txt");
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
