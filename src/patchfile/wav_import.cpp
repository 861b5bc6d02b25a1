/*
 * Turns sound into the bytes of a patch. ImportSoundFile decodes the file and hands the result to
 * PatchOfSound, which first fills a SoundForPatch with defaults covering the whole sound, then
 * lets the sampler chunk override loop and root, and last has ImportedPatchBytes build the bytes.
 * A failure at one of these stages ends the import, its message passed on as a SoundImportError.
 */
#include "patchfile/wav_import.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "patchfile/gf1_layout.h"
#include "patchfile/sampler_chunk.h"

namespace sonoflet {
namespace {

constexpr uint32_t kDefaultRootMillihertz = 440000;
constexpr uint32_t kHighestMidiNote = 127;

// The patch's loop modes for a sampler loop type; nothing for a type a patch lacks.
std::optional<uint8_t> LoopModes(uint32_t type) {
  switch (static_cast<SamplerLoopType>(type)) {
    case SamplerLoopType::kForward:
      // A present zero, not an empty optional: the caller refuses a loop only when no value is
      // there.
      return uint8_t{0};
    case SamplerLoopType::kAlternating:
      return gf1::modes::kBidirectional;
    case SamplerLoopType::kBackward:
      return gf1::modes::kBackward;
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::vector<uint8_t>, SoundImportError> PatchOfSound(
    const DecodedSound& sound, const SoundImportSettings& settings) {
  SoundForPatch patch;
  patch.samples = sound.samples;
  patch.sample_rate_hz = sound.sample_rate_hz;
  // The end is one past the last sample. Clamped because a bare cast would wrap: 4294967301
  // samples would become 5.
  patch.loop_end_samples = static_cast<uint32_t>(
      std::min<std::size_t>(sound.samples.size(), std::numeric_limits<uint32_t>::max()));
  patch.parameters = settings.parameters;
  patch.wave_name = settings.wave_name;
  patch.root_frequency_millihertz =
      settings.root_frequency_millihertz.value_or(kDefaultRootMillihertz);

  if (sound.sampler_chunk) {
    const auto parsed = ParseSamplerChunk(*sound.sampler_chunk);
    if (const auto* error = std::get_if<SamplerChunkError>(&parsed)) {
      return SoundImportError{error->message};
    }
    const SamplerChunk& chunk = std::get<SamplerChunk>(parsed);
    if (!chunk.loops.empty()) {
      // Only the first loop is used; further ones are ignored.
      const SamplerLoop& loop = chunk.loops.front();
      const auto modes = LoopModes(loop.type);
      if (!modes) {
        return SoundImportError{"the smpl chunk's loop is of type " + std::to_string(loop.type) +
                                ", which a patch cannot play (0 forward, 1 alternating, "
                                "2 backward)"};
      }
      patch.loop_modes = *modes;
      // A last sample of 99 gives an end of 100; 4294967295 is kept, since adding one would wrap
      // to 0.
      patch.loop_start_samples = loop.start_sample;
      // The chunk names the loop's last sample; the patch the one after it.
      patch.loop_end_samples = loop.last_sample == std::numeric_limits<uint32_t>::max()
                                   ? loop.last_sample
                                   : loop.last_sample + 1;
    }
    // A root given in the settings skips this block, so an invalid unity note then does not stop
    // the import.
    if (!settings.root_frequency_millihertz) {
      if (chunk.unity_note > kHighestMidiNote) {
        return SoundImportError{"the smpl chunk's unity note " + std::to_string(chunk.unity_note) +
                                " is not a MIDI note (0 to 127); give the root with --root"};
      }
      const double root_hz = FrequencyOfMidiPitch({chunk.unity_note, chunk.pitch_fraction});
      // Rounded, not cut: middle C at about 261.6256 Hz gives 261626, where the cast alone would
      // give 261625.
      patch.root_frequency_millihertz = static_cast<uint32_t>(std::nearbyint(root_hz * 1000.0));
    }
  }

  auto built = ImportedPatchBytes(patch);
  if (auto* error = std::get_if<PatchBuildError>(&built)) return SoundImportError{error->message};
  return std::get<std::vector<uint8_t>>(std::move(built));
}

std::variant<std::vector<uint8_t>, SoundImportError> ImportSoundFile(
    const SoundFileLibrary& library, std::span<const uint8_t> file,
    const SoundImportSettings& settings) {
  auto decoded = library.Decode(file, kLongestPatchSamples);
  if (auto* error = std::get_if<SoundFileError>(&decoded)) return SoundImportError{error->message};
  return PatchOfSound(std::get<DecodedSound>(decoded), settings);
}

std::string WaveNameOfFile(const std::string& path) {
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "kick.v2.wav" gives "kick.v2". A leading dot is kept, so ".wav"
  // does not become an empty name.
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace sonoflet
