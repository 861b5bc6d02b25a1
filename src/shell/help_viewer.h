#pragma once
// F7: the help file of the current language, shown page by page on the text screen.

#include <string>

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
// the last line it waits for one more key without a prompt. The mouse wheel turned
// down counts as a key that is not Escape. Without the file it returns at once.
void HelpViewer(const ColourSettings& colours, Platform& platform, Language language);

}  // namespace sonoflet
