// The terminal's key decoder over any input: every call makes progress or waits for
// more, and the bytes are used up once the input has gone quiet.

#include "platform/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using sonoflet::terminal::DecodedKey;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  bool quiet = false;  // first as the bytes arrive, then as after a pause
  while (!input.empty()) {
    const DecodedKey decoded = sonoflet::terminal::DecodeKey(input, !quiet);
    if (decoded.kind == DecodedKey::Kind::kNeedMore) {
      if (quiet) __builtin_trap();
      quiet = true;
      continue;
    }
    if (decoded.length == 0 || decoded.length > input.size()) __builtin_trap();
    input.remove_prefix(decoded.length);
  }
  return 0;
}
