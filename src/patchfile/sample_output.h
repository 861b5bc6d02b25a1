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
// sample in its unsigned form) in the current PlotStyle and drawing colour.
void PlotSample(ProgramState& state, GraphicsScreen& graphics, uint16_t index, uint16_t value);

}  // namespace sonoflet
