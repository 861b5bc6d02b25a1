// Key scripts: any text parses into items or an error with a message, within the limit
// of keys it may stand for.

#include "platform/headless/key_script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
// Small enough that every run stays quick; the limit itself is what is exercised.
constexpr std::size_t kFuzzItemLimit = 100000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parsed = sonoflet::ParseKeyScript(
      std::string_view(reinterpret_cast<const char*>(data), size), kFuzzItemLimit);
  if (const auto* items = std::get_if<std::vector<sonoflet::ScriptItem>>(&parsed)) {
    if (items->size() > kFuzzItemLimit) __builtin_trap();
  } else if (std::get<sonoflet::ScriptError>(parsed).message.empty()) {
    __builtin_trap();
  }
  return 0;
}
