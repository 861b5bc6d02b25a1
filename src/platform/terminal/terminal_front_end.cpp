#include "platform/terminal/terminal_front_end.h"

namespace sonoflet {

std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(Screens, const FrontEndOptions&,
                                               std::string& error) {
  error = "the terminal front end is not available in this build";
  return nullptr;
}

}  // namespace sonoflet
