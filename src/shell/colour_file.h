#pragma once
// The colour and language file sonoflet.col: seven number lines and a language line.

#include "state/settings.h"

namespace sonoflet {

inline constexpr const char* kColourFileName = "sonoflet.col";

// Sets the defaults and Danish, then reads sonoflet.col when it exists.
void ReadColourFile(ColourSettings& colours, Language& language);

}  // namespace sonoflet
