#pragma once
// The per-sample shaping effects of the editor's function keys.

#include <cstdint>

#include "platform/numbers.h"

namespace sonoflet {

// The new unsigned sample (0..65,535) for an unsigned sample, by the selector.
int32_t ShapeSample(int32_t unsigned_sample, Real selector);

}  // namespace sonoflet
