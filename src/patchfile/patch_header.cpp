#include "patchfile/patch_header.h"

namespace sonoflet {

void WritePatchHeader(ProgramState& state, OutputFile& patch_file) {
  // Placeholder until the header writer lands: the length in use is taken.
  state.patch.length_in_use = state.patch.patch_length;
  (void)patch_file;
}

}  // namespace sonoflet
