#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"

namespace sonoflet {

std::variant<std::string, ScriptError> ReadKeyScriptFile(const std::string& path) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return ScriptError{"cannot read the key script " + path + ": " + std::strerror(errno)};
  std::string text;
  std::array<char, 65536> chunk{};
  std::string error;
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = "cannot read the key script " + path + ": " + std::strerror(errno);
    if (got <= 0) break;
    if (text.size() + static_cast<std::size_t>(got) > kKeyScriptLimitBytes) {
      error = "the key script " + path + " is larger than 16 MB";
      break;
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (!standard_input) close(fd);
  if (!error.empty()) return ScriptError{error};
  return text;
}

}  // namespace sonoflet
