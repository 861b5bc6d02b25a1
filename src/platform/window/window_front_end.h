#pragma once
// The SDL2 window front end. The program reaches it through OpenWindowFrontEnd
// (window_loader.h), which loads it as a module only when a window is asked for.
//
// The SDL2 window front end: the shown screen (the text screen in the 8x16 glyphs, or
// the graphics screen at its size) scaled by the largest whole number that fits the
// window, keys from the keyboard while the window has it.
//
// For tests, the environment variable SONOFLET_KEY_LOG names a file to which every code
// the window delivers is appended as it arrives, one key a line: "27" for a character
// code, "0 59" for an extended code.

#include <memory>
#include <string>

#include "platform/frontend/front_end.h"

namespace sonoflet {

// The SDL2 window front end. The program reaches it through OpenWindowFrontEnd
// (window_loader.h), which loads it as a module only when a window is asked for.
//
// The SDL2 window front end, or nullptr with `error` set when no window can be opened.
std::unique_ptr<FrontEnd> MakeWindowFrontEnd(Screens screens, const FrontEndOptions& options,
                                             std::string& error);

}  // namespace sonoflet
