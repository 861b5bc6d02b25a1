#include "base/last_patch.h"

#include "base/codepage.h"

namespace sonoflet {

std::optional<std::string> PatchFileFromLastPatchText(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  const auto blank = line.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  return FileNameFromCp865(line.substr(blank + 1) + ".pat");
}

}  // namespace sonoflet
