#pragma once
// The text dumps and screenshots a run is asked for (--text-dump, --shot, and a key
// script's @text and @shot), written the same way whichever front end runs.

#include <optional>
#include <string>

#include "platform/frontend/front_end.h"

namespace sonoflet {

// The text screen as 25 UTF-8 lines into `path`; a file that cannot be written is
// reported on standard error and the run goes on.
void WriteTextDump(const std::string& path, const TextScreen& text);
// A PNG of the screen shown now (the graphics screen while it is open, else the text
// screen); reported on standard error when it cannot be written.
void WriteShot(const std::string& path, const Screens& screens);

// At the end of a run, after the front end has finished: the dumps the options ask for.
void WriteExitDumps(const Screens& screens, const FrontEndOptions& options);

}  // namespace sonoflet
