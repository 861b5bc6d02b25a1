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
  const int64_t shift = static_cast<int64_t>(wave.loop_start_samples) - wave.loop_end_samples;
  for (int64_t i = wave.loop_end_samples; i <= wave.wave_samples; ++i) {
    if (!SampleBuffer::Contains(i) || !SampleBuffer::Contains(i + shift)) break;
    wave.samples[i] = wave.samples[i + shift];
  }
}

void SaveEditedPatch(Wave& wave, const PatchSettings& patch, Real length_in_use,
                     OutputFile& patch_file) {
  CompleteLoop(wave);
  AnnouncedSizes wave_bytes;
  wave_bytes.loop_start_bytes = InBytes(wave.loop_start_samples);
  wave_bytes.loop_end_bytes = InBytes(wave.loop_end_samples);
  wave_bytes.wave_bytes = InBytes(wave.wave_samples);
  if (wave.reuse_loaded_header) {
    // Delete and copy change the lengths: the kept header follows them.
    std::array<uint8_t, kPatchHeaderSize> header = wave.loaded_header;
    gf1::Put(header, gf1::kWaveSize, wave_bytes.wave_bytes);
    gf1::Put(header, gf1::kLoopEnd, wave_bytes.loop_end_bytes);
    patch_file.WriteBytes(header);
  } else {
    WritePatchHeader(patch, EditedWaveSizes(length_in_use, wave_bytes), patch_file);
  }
  for (int i = 0; i < wave.wave_samples; ++i) patch_file.WriteWord(wave.samples[i]);
}

}  // namespace sonoflet
