#include "editor/save.h"

#include <algorithm>

#include "base/little_endian.h"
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

std::vector<uint8_t> EditedPatchBytes(const Wave& wave, const PatchSettings& patch,
                                      Real length_in_use) {
  Wave completed = wave;
  CompleteLoop(completed);
  AnnouncedSizes wave_bytes;
  wave_bytes.loop_start_bytes = InBytes(completed.loop_start_samples);
  wave_bytes.loop_end_bytes = InBytes(completed.loop_end_samples);
  wave_bytes.wave_bytes = InBytes(completed.wave_samples);
  std::array<uint8_t, kPatchHeaderSize> header;
  if (completed.reuse_loaded_header) {
    // Delete and copy change the lengths: the kept header follows them.
    header = completed.loaded_header;
    gf1::Put(header, gf1::kWaveSize, wave_bytes.wave_bytes);
    gf1::Put(header, gf1::kLoopEnd, wave_bytes.loop_end_bytes);
  } else {
    header = PatchHeaderBytes(patch, EditedWaveSizes(length_in_use, wave_bytes));
  }
  std::vector<uint8_t> bytes(header.size() + 2u * completed.wave_samples);
  std::copy(header.begin(), header.end(), bytes.begin());
  for (uint16_t i = 0; i < completed.wave_samples; ++i) {
    PutLe16(bytes, gf1::kSampleDataOffset + 2u * i, completed.samples[i]);
  }
  return bytes;
}

void SaveEditedPatch(Wave& wave, const PatchSettings& patch, Real length_in_use,
                     OutputFile& patch_file) {
  // The completion is not idempotent (a loop start past the loop end copies from samples
  // it changes later), so the bytes come from the wave as it was.
  patch_file.WriteBytes(EditedPatchBytes(wave, patch, length_in_use));
  CompleteLoop(wave);
}

}  // namespace sonoflet
