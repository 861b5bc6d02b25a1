#pragma once
// The patch being made and the settings the caller hands in and takes back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers.h"

namespace sonoflet {

inline constexpr std::size_t kPatchParameterCount = 19;
// Vibrato 1-3, tremolo 1-3, envelope (ADSR) 1-12, balance.
using PatchParameters = std::array<uint16_t, kPatchParameterCount>;
inline constexpr PatchParameters kDefaultPatchParameters = {
    0, 0, 0, 0, 0, 0, 63, 31, 199, 60, 160, 254, 246, 244, 246, 9, 8, 9, 7};

inline constexpr std::size_t kNameLength = 40;  // names and single values
inline constexpr const char* kDefaultName = "sonoflet";

enum class MenuChoice : int16_t {
  kNone = 0,
  kBasicShapes = 1,
  kOvertones = 2,
  kWhiteNoise = 3,
  kUserPatch = 4,
  kPlayScale = 5,
  kParameters = 6,
  kHelp = 7,
  kLanguage = 8,
};

struct PatchSettings {
  std::string patch_name;                      // PatchName, CP865, at most 40
  std::string last_patch_name = kDefaultName;  // LastPatchName
  Real patch_frequency = 440.0L;               // PatchFrequency, Hz
  Real patch_length = 1.0L;                    // PatchLength, in units of 200 samples
  PatchParameters patch_parameters = kDefaultPatchParameters;
  MenuChoice menu_choice = MenuChoice::kNone;
};

// The command line and the parameter-file name text.
struct CommandLine {
  std::vector<std::string> arguments;  // program arguments 1..20 (index 0 is argument 1)
  std::string parameter_file_name;     // the marked name being worked on, at most 40

  // Argument k (from 1); a missing argument is an empty text.
  std::string Argument(std::size_t k) const {
    return k >= 1 && k <= arguments.size() ? arguments[k - 1] : std::string();
  }
};

}  // namespace sonoflet
