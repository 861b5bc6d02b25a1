/*
 * Owns a dlopen handle through moves, so exactly one object closes it; a null handle means there
 * is nothing to close.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace sonoflet {

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, where the reason can be reported, not at a
  // later call.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "cannot open " + name;
    return std::nullopt;
  }
  return SharedLibrary(handle);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  // With glibc a null handle is RTLD_DEFAULT, and dlsym would search the whole program; after a
  // move or KeepLoaded the answer is nullptr instead.
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace sonoflet
