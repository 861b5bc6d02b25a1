#pragma once
// The colour and language file sonoflet.col: seven number lines and a language line.

#include <string>
#include <string_view>

#include "state/settings.h"
#include "state/surroundings.h"

namespace sonoflet {

inline constexpr const char* kColourFileName = "sonoflet.col";

// The language of a locale name: English for "en" and its variants (en_GB.UTF-8, ...),
// Danish for every other one, the empty name and "C" included.
Language LanguageOfLocale(std::string_view locale);

// The colour file to read (a program file name): sonoflet.col in the current directory,
// else `user_colour_file` (UTF-8) when it is there; empty when neither is.
std::string FindColourFile(const std::string& user_colour_file);

// Sets the default colours and the locale's language, then reads the colour file when
// there is one: its colours, and its language line, which decides the language. A colour
// file larger than the settings-file limit ends the program with the read error (100),
// as a number out of range ends it with the range-check error.
void ReadColourFile(ColourSettings& colours, Language& language, const Surroundings& surroundings);

// The defaults, then the settings of a colour file's bytes, its language line included
// (English for "English", Danish for anything else); a number above 255 raises the
// range-check error.
void TakeColourFile(std::string_view file_bytes, ColourSettings& colours, Language& language);

}  // namespace sonoflet
