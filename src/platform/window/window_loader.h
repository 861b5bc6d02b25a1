#pragma once
// The window front end lives in a module of its own (sonoflet-window.so) that links SDL2,
// so that the other front ends start without loading SDL and the many libraries behind it.

#include <memory>
#include <string>

#include "platform/frontend/front_end.h"

namespace sonoflet {

// Whether a display is there for a window.
bool DisplayAvailable();

// Loads the window module and opens the window, or gives nullptr with `error` set.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(Screens screens, const FrontEndOptions& options,
                                             std::string& error);

}  // namespace sonoflet
