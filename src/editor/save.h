#pragma once
// Esc in the editor: the loop is completed, the header and the samples are written.

#include "platform/files.h"
#include "state/program_state.h"

namespace sonoflet {

// Everything after the period becomes repetitions of the loop [LoopStart, LoopEnd);
// a sample written early is the source of a later one when the tail is longer than
// the loop. Sources beyond the buffer end the completion there.
void CompleteLoop(Wave& wave);

// Completes the loop, writes the kept header (announcing the wave as it is now) or a
// fresh one, then samples 0..WaveLength - 1, and sets LastKey to 255. The three lengths
// count bytes afterwards.
void SaveEditedPatch(ProgramState& state, OutputFile& patch_file);

}  // namespace sonoflet
