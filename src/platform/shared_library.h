#pragma once
// A shared library opened while the program runs (dlopen) rather than linked: what
// needs it loads it, so that a run that does not need it starts without it, and a
// machine without it loses only that feature.

#include <optional>
#include <string>

namespace sonoflet {

class SharedLibrary {
 public:
  // The library of this file name (found as the dynamic linker finds libraries) or
  // path; nothing, with the reason in `error`, when it cannot be opened.
  static std::optional<SharedLibrary> Open(const std::string& name, std::string& error);

  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  // Closes the library unless KeepLoaded was called.
  ~SharedLibrary();

  // The address of the symbol, or nullptr when the library has none of that name.
  void* Symbol(const char* name) const;
  // Leaves the library loaded for the rest of the run, for code that lives in it.
  void KeepLoaded() { handle_ = nullptr; }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace sonoflet
