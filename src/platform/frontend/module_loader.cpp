#include "platform/frontend/module_loader.h"

#include <unistd.h>

#include <vector>

#include "platform/environment.h"
#include "platform/shared_library.h"

namespace sonoflet {

void* FindModuleEntry(const char* module_name, const char* entry, std::string& error) {
  // Beside the program in the build tree; when installed, in the library directory
  // relative to the program, then in the one of the prefix configured at build time.
  std::vector<std::string> candidates;
  if (const std::string program = ProgramDirectory(); !program.empty()) {
    candidates.push_back(program + module_name);
    candidates.push_back(program + SONOFLET_MODULE_DIR_FROM_PROGRAM + "/" + module_name);
  }
  candidates.push_back(std::string(SONOFLET_MODULE_DIR) + "/" + module_name);
  std::string reasons;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), R_OK) != 0) continue;
    std::string reason;
    std::optional<SharedLibrary> module = SharedLibrary::Open(path, reason);
    if (!module) {
      reasons += "; " + reason;
      continue;
    }
    if (void* found = module->Symbol(entry)) {
      // The code of what the module makes lives in it.
      module->KeepLoaded();
      return found;
    }
    reasons += "; " + path + " is not the module " + module_name;
  }
  error = std::string("the module ") + module_name + " is not installed" + reasons;
  return nullptr;
}

}  // namespace sonoflet
