#include "patchfile/sample_output.h"

namespace sonoflet {

void PutSample(ProgramState& state, GraphicsScreen& graphics, OutputFile& patch_file) {
  (void)state, (void)graphics, (void)patch_file;
}

void PlotSample(ProgramState& state, GraphicsScreen& graphics, uint16_t index, uint16_t value) {
  (void)state, (void)graphics, (void)index, (void)value;
}

}  // namespace sonoflet
