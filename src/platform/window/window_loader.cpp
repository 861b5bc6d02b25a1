/*
 * Loads the window front end at run time: one function of the module is found by name and called
 * to open the window, and a failed lookup becomes a message that points to the other front ends.
 */
#include "platform/window/window_loader.h"

#include <cstdlib>

#include "platform/frontend/module_loader.h"

namespace sonoflet {
namespace {

constexpr const char* kModuleName = "sonoflet-window.so";
constexpr const char* kEntryPoint = "sonoflet_open_window_front_end";

using OpenFunction = FrontEnd* (*)(const Screens*, const FrontEndOptions*, std::string*);

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<FrontEnd> OpenWindowFrontEnd(Screens screens, const FrontEndOptions& options,
                                             std::string& error) {
  std::string reason;
  auto open = reinterpret_cast<OpenFunction>(FindModuleEntry(kModuleName, kEntryPoint, reason));
  if (open == nullptr) {
    error = "cannot open a window: " + reason + " (use --ui=terminal or --ui=headless)";
    return nullptr;
  }
  // The unique_ptr takes ownership of what the module returns. `screens` is this call's own
  // parameter, so the pointer to it is good only until the return.
  return std::unique_ptr<FrontEnd>(open(&screens, &options, &error));
}

}  // namespace sonoflet
