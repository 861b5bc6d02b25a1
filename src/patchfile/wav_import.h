#pragma once
// A sound file made into a patch, as `sonoflet-pat import` and the user-defined patch
// (F4) make it: one looped 16-bit wave with the file's sample rate, the loop of its
// sampler chunk (the whole sound without one) and a root frequency given, else the
// sampler chunk's unity note and fine tune, else 440 Hz.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "patchfile/imported_patch.h"
#include "patchfile/wav_file.h"
#include "state/patch_settings.h"

namespace sonoflet {

// A sound file is read whole, up to the size of the longest sound a patch holds in the
// widest form (eight channels of 64-bit samples).
inline constexpr uint64_t kLongestSoundFileBytes = uint64_t{kLongestPatchSamples + 1} * 8 * 8;

struct SoundImportSettings {
  std::optional<uint32_t> root_frequency_millihertz;
  std::string wave_name;
  PatchParameters parameters = kDefaultPatchParameters;
};

struct SoundImportError {
  std::string message;
};

// The patch of a decoded sound; pure.
std::variant<std::vector<uint8_t>, SoundImportError> PatchOfSound(
    const DecodedSound& sound, const SoundImportSettings& settings);

// The patch of a whole sound file's bytes.
std::variant<std::vector<uint8_t>, SoundImportError> ImportSoundFile(
    const SoundFileLibrary& library, std::span<const uint8_t> file,
    const SoundImportSettings& settings);

// The wave name of a patch imported from this file: its name without folder and
// extension.
std::string WaveNameOfFile(const std::string& path);

}  // namespace sonoflet
