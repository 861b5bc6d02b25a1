#pragma once
// The last-patch file, sonoflet.cfg: one line, the digit 0, a blank and the name of the
// last patch made (code page 865). The program writes it; the program's p and the
// session after F5 play the patch it names.

#include <optional>
#include <string>

namespace sonoflet {

inline constexpr const char* kLastPatchFileName = "sonoflet.cfg";

// The patch file named by the contents of sonoflet.cfg, as a file name in UTF-8 (the
// text after the first blank of the first line, and ".pat"); nothing when no name is
// there.
std::optional<std::string> PatchFileFromLastPatchText(const std::string& text);

}  // namespace sonoflet
