#pragma once
// The colour and language file sonoflet.col: seven number lines and a language line.

#include <string_view>

#include "state/settings.h"

namespace sonoflet {

inline constexpr const char* kColourFileName = "sonoflet.col";

// Sets the defaults and Danish, then reads sonoflet.col when it exists. A colour file
// larger than the settings-file limit ends the program with the read error (100), as a
// number out of range ends it with the range-check error.
void ReadColourFile(ColourSettings& colours, Language& language);

// The defaults and Danish, then the settings of a colour file's bytes; a number above
// 255 raises the range-check error.
void TakeColourFile(std::string_view file_bytes, ColourSettings& colours, Language& language);

}  // namespace sonoflet
