// The parameter file's bytes: 40 or more are taken, fewer change nothing.

#include "shell/parameter_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sonoflet::PatchSettings patch;
  const bool taken = sonoflet::TakeParameterFileBytes(
      std::string_view(reinterpret_cast<const char*>(data), size), patch);
  // Fails both ways: 39 bytes taken or 40 refused.
  if (taken != (size >= sonoflet::kParameterFileBytes)) __builtin_trap();
  if (!taken && patch.patch_parameters != sonoflet::kDefaultPatchParameters) __builtin_trap();
  // Checked for refused input too, so the length a fresh PatchSettings starts with must also lie
  // within 0 to 65535, both ends allowed.
  if (patch.patch_length < 0.0L || patch.patch_length > 65535.0L) __builtin_trap();
  return 0;
}
