// The install rules: the program, the help files and the manual page land where a
// Debian system looks for them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_program.h"

namespace sonoflet {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

TEST(Install, PutsTheProgramHelpFilesAndManualPageUnderThePrefix) {
  // The program is built at BUILD/src/sonoflet.
  const fs::path build = fs::path(testing::ProgramPath()).parent_path().parent_path();
  if (!fs::exists(build / "cmake_install.cmake")) GTEST_SKIP() << "no build tree at " << build;
  ScratchDirectory dir;
  const fs::path prefix = dir.path() / "usr";
  const std::string command = "cmake --install " + Quoted(build) + " --prefix " + Quoted(prefix) +
                              " > " + Quoted(dir.path() / "install.log") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.path() / "install.log");

  EXPECT_TRUE(fs::exists(prefix / "bin" / "sonoflet"));
  const fs::path source = fs::path(testing::SourceDirectory()) / "data";
  for (const char* name : {"sonoflet.txt", "sonoflet.eng"}) {
    EXPECT_EQ(ReadFile(prefix / "share" / "sonoflet" / name), ReadFile(source / name)) << name;
  }
  const fs::path manual = prefix / "share" / "man" / "man1" / "sonoflet.1";
  ASSERT_TRUE(fs::exists(manual));

  // The manual page is valid man markup.
  if (std::system("command -v groff > /dev/null 2>&1") != 0) return;
  const fs::path warnings = dir.path() / "groff.log";
  const std::string check =
      "groff -man -Tutf8 -ww -z " + Quoted(manual) + " > " + Quoted(warnings) + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_EQ(ReadFile(warnings), "");
}

}  // namespace
}  // namespace sonoflet
