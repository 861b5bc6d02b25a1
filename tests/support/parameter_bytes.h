#pragma once
// The bytes of a parameter file, for tests that write or expect one.

#include <cstdint>
#include <vector>

#include "state/patch_settings.h"

namespace sonoflet::testing {

std::vector<uint8_t> ParameterFileBytes(
    uint16_t length, const PatchParameters& parameters = kDefaultPatchParameters);

}  // namespace sonoflet::testing
