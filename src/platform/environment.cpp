/*
 * Finds the executable's folder, the message locale and the configuration folder, each an empty
 * string when it cannot be told. The two Choose functions decide from the pointers they are given
 * alone; their wrappers only pass in what getenv returns.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace sonoflet {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string ProgramDirectory() {
  std::array<char, 4096> path{};
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const auto slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return program.substr(0, slash + 1);
}

std::string ChooseMessagesLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (IsSet(value)) return value;
  }
  return {};
}

std::string MessagesLocale() {
  return ChooseMessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

std::string ChooseUserConfigDirectory(const char* xdg_config_home, const char* home) {
  // Stops at one character, so that the root folder stays "/" and does not become empty.
  const auto without_final_slashes = [](std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  };
  if (IsSet(xdg_config_home) && *xdg_config_home == '/') {
    return without_final_slashes(xdg_config_home);
  }
  if (IsSet(home) && *home == '/') {
    const std::string base = without_final_slashes(home);
    // A HOME of "/" gives "/.config", not "//.config"; "/home/u/" gives "/home/u/.config".
    return (base == "/" ? "" : base) + "/.config";
  }
  return {};
}

std::string UserConfigDirectory() {
  return ChooseUserConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace sonoflet
