/*
 * Decodes the parameter file's words all or nothing: too short an input yields no partial result.
 */
#include "patchfile/parameter_words.h"

#include "base/little_endian.h"

namespace sonoflet {

std::optional<ParameterWords> ParameterWordsFromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < kParameterFileBytes) return std::nullopt;
  ParameterWords words;
  words.length = GetLe16(bytes, 0);
  for (std::size_t k = 0; k < kPatchParameterCount; ++k) {
    // Word 0 is the length, so parameter 0 starts at byte 2.
    words.parameters[k] = GetLe16(bytes, 2 * (k + 1));
  }
  return words;
}

}  // namespace sonoflet
