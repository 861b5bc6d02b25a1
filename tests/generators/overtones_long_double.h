#pragma once
// The overtone synthesis as the program computed it before its sums went to double
// precision, kept as the reference that the program's samples must equal.

#include <cstdint>
#include <optional>
#include <vector>

#include "state/generator_settings.h"

namespace sonoflet::testing {

// The samples of an overtone patch as the long-double synthesis makes them, before the
// 16-bit wrap; an empty list or a zero peak gives 0 at every sample. Nothing when a sum,
// or a sum scaled to its sample, overflows: the program then ends with the
// floating-point overflow error.
std::optional<std::vector<int32_t>> LongDoubleOvertoneSamples(const OvertoneSettings& overtones,
                                                              uint32_t sample_count);

}  // namespace sonoflet::testing
