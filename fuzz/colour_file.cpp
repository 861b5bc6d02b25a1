// The colour file's bytes: every file gives settings or the range-check error.

#include "shell/colour_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/errors.h"

// An error with any other number traps, which the fuzzer reports as a crash; other exception types
// escape uncaught and end the run too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sonoflet::ColourSettings colours;
  sonoflet::Language language = sonoflet::Language::kDanish;
  try {
    sonoflet::TakeColourFile(std::string_view(reinterpret_cast<const char*>(data), size), colours,
                             language);
  } catch (const sonoflet::RunTimeError& error) {
    if (error.number() != sonoflet::ErrorNumber::kRangeCheck) __builtin_trap();
    return 0;
  }
  // Reached only when no error was thrown; an enum cast from a file's byte could hold a third
  // value.
  if (language != sonoflet::Language::kDanish && language != sonoflet::Language::kEnglish) {
    __builtin_trap();
  }
  return 0;
}
