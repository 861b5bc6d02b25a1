/*
 * Builds the whole patch in one buffer, which is allocated only once every check has passed. The
 * checks come first because the later casts and doublings rely on them. PatchHeaderBytes then
 * supplies a complete header, the sound's own rate, root and loop modes are written into it, and
 * the samples follow.
 */
#include "patchfile/imported_patch.h"

#include <limits>

#include "base/little_endian.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet {

std::variant<std::vector<uint8_t>, PatchBuildError> ImportedPatchBytes(const SoundForPatch& sound) {
  const std::size_t count = sound.samples.size();
  if (count == 0) return PatchBuildError{"the sound has no samples"};
  if (count > kLongestPatchSamples) {
    return PatchBuildError{std::to_string(count) + " samples, longer than the " +
                           std::to_string(kLongestPatchSamples) + " a patch can hold"};
  }
  if (sound.sample_rate_hz == 0 || sound.sample_rate_hz > std::numeric_limits<uint16_t>::max()) {
    return PatchBuildError{"a sample rate of " + std::to_string(sound.sample_rate_hz) +
                           " Hz does not fit a patch (1 to 65535 Hz)"};
  }
  // The loop end is exclusive: with 100 samples, a loop from 0 to 100 passes and one from 100 to
  // 100 is refused as empty. Passing also bounds both loop values by the count, so doubling them
  // below cannot overflow.
  if (sound.loop_start_samples >= sound.loop_end_samples || sound.loop_end_samples > count) {
    return PatchBuildError{"the loop from sample " + std::to_string(sound.loop_start_samples) +
                           " to " + std::to_string(sound.loop_end_samples) +
                           " does not lie within the " + std::to_string(count) + " samples"};
  }
  if (sound.root_frequency_millihertz < kLowestRootMillihertz ||
      sound.root_frequency_millihertz > kHighestRootMillihertz) {
    return PatchBuildError{"a root frequency of " + HertzText(sound.root_frequency_millihertz) +
                           " Hz is outside the " + HertzText(kLowestRootMillihertz) + " to " +
                           HertzText(kHighestRootMillihertz) + " Hz a patch plays"};
  }

  PatchSettings settings;
  settings.patch_name = sound.wave_name;
  settings.patch_parameters = sound.parameters;
  AnnouncedSizes sizes;
  // 2^20 samples at most: their byte counts fit the 32-bit fields.
  sizes.wave_bytes = static_cast<uint32_t>(2 * count);
  sizes.loop_start_bytes = 2 * sound.loop_start_samples;
  sizes.loop_end_bytes = 2 * sound.loop_end_samples;
  std::vector<uint8_t> bytes(kPatchHeaderSize + 2 * count);
  const auto header = PatchHeaderBytes(settings, sizes);
  // The header goes in before the single fields: copied later, it would overwrite them, and the
  // modes are read back from it so that its own bits survive the OR.
  std::copy(header.begin(), header.end(), bytes.begin());
  gf1::Put(bytes, gf1::kSampleRate, static_cast<uint16_t>(sound.sample_rate_hz));
  gf1::Put(bytes, gf1::kRootFrequency, sound.root_frequency_millihertz);
  gf1::Put(bytes, gf1::kModes,
           static_cast<uint8_t>(gf1::Get(bytes, gf1::kModes) | sound.loop_modes));
  for (std::size_t i = 0; i < count; ++i) {
    // The cast keeps the bit pattern: -2 is stored as 0xFFFE, low byte first.
    PutLe16(bytes, gf1::kSampleDataOffset + 2 * i, static_cast<uint16_t>(sound.samples[i]));
  }
  return bytes;
}

}  // namespace sonoflet
