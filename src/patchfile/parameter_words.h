#pragma once
// The parameter file's bytes (a name + ".def"): 20 little-endian 16-bit words, the
// rounded patch length and the 19 patch parameters. The program reads and writes it at
// start and end; the WAV import takes its patch parameters from it.

#include <cstdint>
#include <optional>
#include <span>

#include "state/patch_settings.h"

namespace sonoflet {

inline constexpr std::size_t kParameterFileBytes = 2 * (1 + kPatchParameterCount);

struct ParameterWords {
  uint16_t length = 1;  // PatchLength, rounded
  PatchParameters parameters = kDefaultPatchParameters;
};

// The words of the file's first 40 bytes; nothing when it has fewer. Bytes after them
// are not read.
std::optional<ParameterWords> ParameterWordsFromBytes(std::span<const uint8_t> bytes);

}  // namespace sonoflet
