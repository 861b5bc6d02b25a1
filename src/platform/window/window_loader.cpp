#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"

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
  // Beside the program in the build tree; when installed, in the library directory
  // relative to the program, then in the one of the prefix configured at build time.
  std::vector<std::string> candidates;
  if (const std::string program = ProgramDirectory(); !program.empty()) {
    candidates.push_back(program + kModuleName);
    candidates.push_back(program + SONOFLET_MODULE_DIR_FROM_PROGRAM + "/" + kModuleName);
  }
  candidates.push_back(std::string(SONOFLET_MODULE_DIR) + "/" + kModuleName);
  std::string reasons;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), R_OK) != 0) continue;
    // The module stays loaded for the rest of the run: the front end's code lives in it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reasons += std::string("; ") + dlerror();
      continue;
    }
    auto open = reinterpret_cast<OpenFunction>(dlsym(module, kEntryPoint));
    if (open == nullptr) {
      reasons += "; " + path + " is not the window module";
      continue;
    }
    return std::unique_ptr<FrontEnd>(open(&screens, &options, &error));
  }
  error = std::string("cannot open a window: the window module ") + kModuleName +
          " is not installed" + reasons + " (use --ui=terminal or --ui=headless)";
  return nullptr;
}

}  // namespace sonoflet
