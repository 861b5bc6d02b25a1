#pragma once
// F7: the help file of the current language, shown page by page on the text screen.

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "state/settings.h"

namespace sonoflet {

// The help file of a language: sonoflet.txt for Danish, sonoflet.eng otherwise.
const char* HelpFileName(Language language);

// Where the help file of a language is found: in the current directory first, then in
// the installed data directory. An empty text when it is in neither.
std::string FindHelpFile(Language language);

// F7: shows the help file of the language. A line that begins with a form feed starts a
// new page: the viewer asks for a key first, and Escape there ends the viewing. After
// the last line it waits for one more key without a prompt. Without the file it
// returns at once; a file larger than the settings-file limit shows only a line that
// says so.
void HelpViewer(const ColourSettings& colours, Platform& platform, Language language);

// The viewing itself, of a help file's bytes (UTF-8 or CP865).
void ShowHelpText(const ColourSettings& colours, Platform& platform, Language language,
                  std::string_view file_bytes);

}  // namespace sonoflet
