#pragma once
// SDL and the libraries below it (X11, D-Bus, the OpenGL driver, the sound servers) keep
// some allocations until the process ends. In sanitizer builds the leak checker looks
// away while SDL runs, and only then.

#if defined(__SANITIZE_ADDRESS__)
#define SONOFLET_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SONOFLET_LEAK_CHECK 1
#endif
#endif
#ifdef SONOFLET_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace sonoflet {

class SdlAllocations {
 public:
#ifdef SONOFLET_LEAK_CHECK
  SdlAllocations() {
    __lsan_disable();
  }
  ~SdlAllocations() {
    __lsan_enable();
  }
#else
  SdlAllocations() = default;
#endif
  SdlAllocations(const SdlAllocations&) = delete;
  SdlAllocations& operator=(const SdlAllocations&) = delete;
};

}  // namespace sonoflet
