#include "platform/frontend/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace sonoflet {
namespace {

std::string ProgramDirectory() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string program(path.data(), static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

void* FindModuleEntry(const char* module_name, const char* entry, std::string& error) {
  const std::vector<std::string> candidates = {
      ProgramDirectory() + module_name, std::string(SONOFLET_MODULE_DIR) + "/" + module_name};
  std::string reasons;
  for (const std::string& path : candidates) {
    if (access(path.c_str(), R_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reasons += std::string("; ") + dlerror();
      continue;
    }
    if (void* found = dlsym(module, entry)) return found;
    reasons += "; " + path + " is not the module " + module_name;
  }
  error = std::string("the module ") + module_name + " is not installed" + reasons;
  return nullptr;
}

}  // namespace sonoflet
