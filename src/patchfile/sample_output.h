#pragma once
// The one path of a generated sample: into the patch file and onto the live plot.

#include <cstdint>

#include "platform/files.h"
#include "platform/graphics_screen.h"
#include "state/program_state.h"

namespace sonoflet {

// Wraps SampleValue into 0..65,535, appends it to the patch file low byte first and
// plots it with SampleIndex.
void PutSample(ProgramState& state, GraphicsScreen& graphics, OutputFile& patch_file);

// Draws the sample of index i (1..; 700 and up draw nothing) and value v (a 16-bit
// sample in its unsigned form) in the current PlotStyle and drawing colour. A
// generated patch shows its first loop (200 L + 1 samples, 101 when L is 0); the
// editor every index. Styles other than dots draw nothing at index 1 and only take
// the value as the start of the next line.
void PlotSample(ProgramState& state, GraphicsScreen& graphics, uint16_t index, uint16_t value);

// The file form of a sample value of -65,536..131,071: negative values gain 65,536,
// values from 65,536 lose it.
uint16_t WrappedSample(int32_t sample_value);

// The row of a signed sample on a screen whose highest row is `screen_max_y`: full
// scale reaches about 41 % of the height above or below the centre row.
int PlotHeight(int screen_max_y, int32_t sample);

}  // namespace sonoflet
