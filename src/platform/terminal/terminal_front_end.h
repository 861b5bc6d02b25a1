#pragma once

#include <memory>
#include <string>

#include "platform/frontend/front_end.h"

namespace sonoflet {

// The terminal front end, or nullptr with `error` set when the terminal cannot be used
// (standard input or output is not a terminal, TERM has no terminfo description or
// names a terminal that cannot move its cursor).
std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(Screens screens, const FrontEndOptions& options,
                                               std::string& error);

}  // namespace sonoflet
