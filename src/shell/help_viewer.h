#pragma once
// F7: the help file of the current language, shown page by page on the text screen.

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "state/settings.h"
#include "state/surroundings.h"

namespace sonoflet {

// The help file of a language: sonoflet.txt for Danish, sonoflet.eng otherwise.
const char* HelpFileName(Language language);

// Where the help file of a language is found: in the current directory first, then in
// each of `directories` (UTF-8) in turn. An empty text when it is in none; a directory
// whose path the program cannot name (a character without a CP865 code) is passed over.
std::string FindHelpFile(Language language, const std::vector<std::string>& directories);

// F7: shows the help file of the language. A line that begins with a form feed starts a
// new page: the viewer asks for a key first, and Escape there ends the viewing. After
// the last line it waits for one more key without a prompt. The mouse wheel turned
// down counts as a key that is not Escape. Without the file it returns at once; a file larger than
// the settings-file limit shows only a line that says so.
void HelpViewer(const ColourSettings& colours, const Surroundings& surroundings, Platform& platform,
                Language language);

// The viewing itself, of a help file's bytes (UTF-8 or CP865).
void ShowHelpText(const ColourSettings& colours, Platform& platform, Language language,
                  std::string_view file_bytes);

}  // namespace sonoflet
