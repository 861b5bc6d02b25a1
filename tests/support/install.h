#pragma once
// Installs the build tree that the program under test comes from into a prefix of the
// test's own, as a user does with `cmake --install build --prefix PREFIX`.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/run_program.h"
#include "support/shell.h"

namespace sonoflet::testing {

// The build tree of the program under test (it is built at BUILD/src/sonoflet), or
// nothing when the program does not come from one.
inline std::optional<std::filesystem::path> BuildTree() {
  const std::filesystem::path build =
      std::filesystem::path(ProgramPath()).parent_path().parent_path();
  if (!std::filesystem::exists(build / "cmake_install.cmake")) return std::nullopt;
  return build;
}

// Installs `build` under `prefix`; the installer's output when it fails, else empty.
inline std::optional<std::string> InstallFailure(const std::filesystem::path& build,
                                                 const std::filesystem::path& prefix) {
  const std::filesystem::path log = prefix.parent_path() / "install.log";
  const std::string command = "cmake --install " + Quoted(build.string()) + " --prefix " +
                              Quoted(prefix.string()) + " > " + Quoted(log.string()) + " 2>&1";
  if (std::system(command.c_str()) == 0) return std::nullopt;
  std::ifstream in(log, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sonoflet::testing
