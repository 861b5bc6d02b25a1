#pragma once
// The stream of samples from a generator into the patch file and the live plot.

#include <cstdint>

namespace sonoflet {

struct SampleStream {
  int32_t sample_value = 0;         // SampleValue: the sample to be written next
  int32_t sample_index = 0;         // SampleIndex: 1 for the first sample of a patch
  int32_t previous_plot_value = 0;  // PreviousPlotValue; never reset
};

}  // namespace sonoflet
