#pragma once
// The last-patch file, sonoflet.cfg: one line, the digit 0, a blank and the name of the
// last patch made (code page 865). The program writes it; the program's p and the
// session after F5 play the patch it names.

#include <optional>
#include <string>

namespace sonoflet {

inline constexpr const char* kLastPatchFileName = "sonoflet.cfg";

// The name of the patch that the contents of sonoflet.cfg name, in code page 865 (the
// text after the first blank of the first line); nothing when no name is there.
std::optional<std::string> PatchNameFromLastPatchText(const std::string& text);

// The same patch's file as a file name in UTF-8: the name and ".pat".
std::optional<std::string> PatchFileFromLastPatchText(const std::string& text);

}  // namespace sonoflet
