#include "editor/save.h"

#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet {
namespace {

uint16_t InBytes(uint16_t samples) {
  return CheckedNarrow<uint16_t>(2 * samples, "length in bytes");
}

}  // namespace

void CompleteLoop(Wave& wave) {
  const int64_t shift = static_cast<int64_t>(wave.loop_start) - wave.loop_end;
  for (int64_t i = wave.loop_end; i <= wave.wave_length; ++i) {
    if (!SampleBuffer::Contains(i) || !SampleBuffer::Contains(i + shift)) break;
    wave.samples[i] = wave.samples[i + shift];
  }
}

void SaveEditedPatch(ProgramState& state, OutputFile& patch_file) {
  Wave& wave = state.wave;
  CompleteLoop(wave);
  const uint16_t sample_count = wave.wave_length;
  wave.loop_start = InBytes(wave.loop_start);
  wave.loop_end = InBytes(wave.loop_end);
  wave.wave_length = InBytes(wave.wave_length);
  if (wave.reuse_loaded_header) {
    // Delete and copy change the lengths: the kept header follows them.
    gf1::Put(wave.loaded_header, gf1::kWaveSize, wave.wave_length);
    gf1::Put(wave.loaded_header, gf1::kLoopEnd, wave.loop_end);
    patch_file.WriteBytes(wave.loaded_header);
  } else {
    WritePatchHeader(state, patch_file);
  }
  for (int i = 0; i < sample_count; ++i) patch_file.WriteWord(wave.samples[i]);
  state.patch.last_key = 0xFF;
}

}  // namespace sonoflet
