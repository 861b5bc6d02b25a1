/*
 * Runs shell commands for the tests and quotes text for use in them.
 */
#include "support/shell.h"

#include <cstdio>
#include <cstdlib>

namespace sonoflet::testing {

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> Capture(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A nonzero status discards the output already read, so a caller never gets part of a failed
  // command's text.
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A single quote closes the word, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace sonoflet::testing
