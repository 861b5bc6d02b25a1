/*
 * Cuts the patch name out of the last-patch text and builds the patch's file name from it.
 */
#include "base/last_patch.h"

#include "base/codepage.h"

namespace sonoflet {

std::optional<std::string> PatchNameFromLastPatchText(const std::string& text) {
  const std::string line = text.substr(0, text.find_first_of("\r\n"));
  const auto blank = line.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  // Later blanks belong to the name: "0 MY BASS" gives "MY BASS".
  return line.substr(blank + 1);
}

std::optional<std::string> PatchFileFromLastPatchText(const std::string& text) {
  const std::optional<std::string> name = PatchNameFromLastPatchText(text);
  if (!name) return std::nullopt;
  return FileNameFromCp865(*name + ".pat");
}

}  // namespace sonoflet
