#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace sonoflet {

// Whether a display is there for a window.
bool DisplayAvailable();

// The SDL2 window front end, or nullptr with `error` set when no window can be opened.
std::unique_ptr<FrontEnd> MakeWindowFrontEnd(Screens screens, const FrontEndOptions& options,
                                             std::string& error);

}  // namespace sonoflet
