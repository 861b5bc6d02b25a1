/*
 * Builds the patch file in memory, for a save or for a note played while editing. EditedPatchBytes
 * copies the wave, fills the copy's tail from its loop, gets a header with a matching sample
 * count, and writes the samples behind it as 16-bit little-endian values.
 */
#include "editor/save.h"

#include <algorithm>

#include "base/little_endian.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet {
namespace {

uint32_t InBytes(uint16_t samples) {
  return 2u * samples;
}

}  // namespace

void CompleteLoop(Wave& wave) {
  // The shift is minus the loop length: for a loop from 100 to 300 it is -200, so sample 300 comes
  // from 100 and sample 500 from 300, already filled. This needs ascending order.
  const int64_t shift = static_cast<int64_t>(wave.loop_start_samples) - wave.loop_end_samples;
  for (int64_t i = wave.loop_end_samples; i <= wave.wave_samples; ++i) {
    if (!SampleBuffer::Contains(i) || !SampleBuffer::Contains(i + shift)) break;
    wave.samples[i] = wave.samples[i + shift];
  }
}

SavedHeader SavedHeaderOf(const Wave& wave, const PatchSettings& patch, Real length_in_use) {
  AnnouncedSizes wave_bytes;
  wave_bytes.loop_start_bytes = InBytes(wave.loop_start_samples);
  wave_bytes.loop_end_bytes = InBytes(wave.loop_end_samples);
  wave_bytes.wave_bytes = InBytes(wave.wave_samples);
  SavedHeader saved;
  if (wave.reuse_loaded_header) {
    // Delete, copy and Enter change the lengths: the kept header follows them, in the
    // fields' full four bytes.
    saved.bytes = wave.loaded_header;
    gf1::Put(saved.bytes, gf1::kWaveSize, wave_bytes.wave_bytes);
    gf1::Put(saved.bytes, gf1::kLoopStart, wave_bytes.loop_start_bytes);
    gf1::Put(saved.bytes, gf1::kLoopEnd, wave_bytes.loop_end_bytes);
    saved.samples = wave.wave_samples;
  } else {
    const AnnouncedSizes announced = EditedWaveSizes(length_in_use, wave_bytes);
    saved.bytes = PatchHeaderBytes(patch, announced);
    // Taken from the announced size, not from wave_samples, so that header and data agree.
    saved.samples = announced.wave_bytes / 2;
  }
  return saved;
}

std::vector<uint8_t> EditedPatchBytes(const Wave& wave, const PatchSettings& patch,
                                      Real length_in_use) {
  Wave completed = wave;
  CompleteLoop(completed);
  const SavedHeader saved = SavedHeaderOf(completed, patch, length_in_use);
  // Sized by the header array but filled from kSampleDataOffset, so the two must be equal for the
  // last sample to fit.
  std::vector<uint8_t> bytes(saved.bytes.size() + 2u * saved.samples);
  std::copy(saved.bytes.begin(), saved.bytes.end(), bytes.begin());
  for (uint32_t i = 0; i < saved.samples; ++i) {
    PutLe16(bytes, gf1::kSampleDataOffset + 2u * i, completed.samples[i]);
  }
  return bytes;
}

}  // namespace sonoflet
