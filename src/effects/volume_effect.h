#pragma once
// The volume effects of the editor: stretch the period to the full range, or scale the
// marked block by a constant, a tremolo dip or a fade, with envelope positions counted
// from the start of the wave.

#include <cstdint>

#include "base/numbers.h"
#include "state/wave.h"

namespace sonoflet {

// The argument that selects stretching the period to the full range.
inline constexpr Real kExtendToMaximum = 1000.0L;

// The gain of the volume argument at a wave position, for a period of `period` samples
// (greater than 0). Beyond the period the tremolo and fade-in gains exceed 1 and the
// fade-out gain keeps falling.
Real VolumeGain(Real argument, int64_t position, int64_t period);

// Argument 1000 stretches positions 0..loop_end - 1 so that their smallest sample
// becomes -31,000 and their largest +31,000; a period whose samples are all equal stays
// as it is. Any other argument scales the samples from begin_mark to end_mark (both
// included, only those inside the wave) by their gain; results outside the 16-bit
// range are clipped to it. With a period of 0 the tremolo and fades, which need a
// period, leave the samples unchanged.
void ApplyVolumeEffect(Wave& wave, uint16_t begin_mark, uint16_t end_mark, Real argument);

}  // namespace sonoflet
