#include "effects/shape_sample.h"

namespace sonoflet {

int32_t ShapeSample(int32_t unsigned_sample, Real) { return unsigned_sample; }

}  // namespace sonoflet
