/*
 * Loads a whole key script into a string, from a named file or standard input, and turns a failed
 * open, a failed read or an oversized script into a message with the path.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/headless/key_script.h"

namespace sonoflet {

std::variant<std::string, ScriptError> ReadKeyScriptFile(const std::string& path) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return ScriptError{"cannot read the key script " + path + ": " + std::strerror(errno)};
  DescriptorContents contents = ReadToEnd(fd, kKeyScriptLimitBytes);
  // Standard input was not opened here, so it stays open. The read's error number is already held
  // in contents, so close cannot overwrite it.
  if (!standard_input) close(fd);
  if (contents.read_error != 0) {
    return ScriptError{"cannot read the key script " + path + ": " +
                       std::strerror(contents.read_error)};
  }
  if (contents.too_large) return ScriptError{"the key script " + path + " is larger than 16 MB"};
  return std::move(contents.bytes);
}

}  // namespace sonoflet
