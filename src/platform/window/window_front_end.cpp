#include "platform/window/window_front_end.h"

#include <cstdlib>

namespace sonoflet {

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<FrontEnd> MakeWindowFrontEnd(Screens, const FrontEndOptions&, std::string& error) {
  error = "the window front end is not available in this build";
  return nullptr;
}

}  // namespace sonoflet
