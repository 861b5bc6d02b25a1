/*
 * Renders a MIDI song with one GF1 patch into 16-bit samples in memory. RenderSong checks the
 * patch's header, writes the patch and a configuration that names it to a private folder, starts
 * the library on that configuration and pulls output until none is left. EndSound then trims or
 * fades the end. The folder, the muting and the library are held by local objects, so an early
 * return gives them up as the normal one does.
 */
#include "audition/render.h"

#include <wildmidi_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/checked.h"
#include "patchfile/gf1_layout.h"
#include "platform/muted_standard_error.h"
#include "platform/private_folder.h"

namespace sonoflet {
namespace {

constexpr const char* kPatchFileName = "patch.pat";
constexpr const char* kConfigFileName = "wildmidi.cfg";
constexpr uint16_t kNoMixerOptions = 0;  // no reverb, linear resampling: the player's default
constexpr std::size_t kRenderChunkBytes = 16384;
constexpr std::size_t kFadeOutFrames = kSoundRateHz / 100;  // 10 ms

// The player's library for one rendering: initialised with the configuration, shut down
// at the end.
class PlayerLibrary {
 public:
  explicit PlayerLibrary(const std::string& config_path) {
    // RenderSong takes a message present after opening the song as a refusal of the patch, so one
    // left from an earlier call must not survive to that point.
    WildMidi_ClearError();
    ready_ = WildMidi_Init(config_path.c_str(), kSoundRateHz, kNoMixerOptions) == 0;
  }
  ~PlayerLibrary() {
    // WildMIDI 0.4.3 frees its last error message in WildMidi_Shutdown without
    // forgetting it, so the next error would free it again: it is cleared first.
    WildMidi_ClearError();
    if (ready_) WildMidi_Shutdown();
  }
  // A copy would shut the library down a second time.
  PlayerLibrary(const PlayerLibrary&) = delete;
  PlayerLibrary& operator=(const PlayerLibrary&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_ = false;
};

// Milliseconds to ticks at the song's tempo, multiplied in 64 bits before the division: 2000 ms
// with 480 ticks and 500,000 microseconds per quarter are 1920 ticks. A tempo of 0 counts as 1, so
// that nothing is divided by zero.
uint32_t TicksOfMs(const MidiSong& song, int milliseconds) {
  const uint64_t ticks = static_cast<uint64_t>(milliseconds) * 1000u *
                         static_cast<uint64_t>(song.ticks_per_quarter) /
                         std::max<uint32_t>(song.microseconds_per_quarter, 1);
  return static_cast<uint32_t>(std::min<uint64_t>(ticks, UINT32_MAX));
}

// Drops the silence at the end; a sound cut off while it still sounds is faded out.
void EndSound(Sound& sound) {
  const auto last = std::find_if(sound.samples.rbegin(), sound.samples.rend(),
                                 [](int16_t sample) { return sample != 0; });
  // The very last sample is not silent, so the sound was cut. An empty sound comes here too, with
  // 0 frames to fade.
  if (last == sound.samples.rbegin()) {
    const std::size_t frames = std::min(kFadeOutFrames, sound.Frames());
    const std::size_t first = sound.Frames() - frames;
    for (std::size_t k = 0; k < frames; ++k) {
      // The gain falls in a straight line and is exactly 0 at the last frame: over 441 frames it
      // starts at 440/441.
      const double gain = static_cast<double>(frames - 1 - k) / static_cast<double>(frames);
      for (std::size_t channel = 0; channel < kSoundChannels; ++channel) {
        int16_t& sample = sound.samples[(first + k) * kSoundChannels + channel];
        sample = static_cast<int16_t>(sample * gain);
      }
    }
    return;
  }
  // Counts the samples up to the last nonzero one, then rounds up to whole frames so that the
  // channels stay paired: in stereo, 5 samples become 3 frames, which is 6 samples. A sound of
  // zeros alone becomes empty.
  const auto kept = static_cast<std::size_t>(sound.samples.rend() - last);
  const std::size_t frames = (kept + kSoundChannels - 1) / kSoundChannels;
  sound.samples.resize(frames * kSoundChannels);
}

}  // namespace

bool PlayerCanReadPatch(std::span<const uint8_t> patch_file) {
  if (patch_file.size() < gf1::kHeaderSize) return false;
  if (gf1::Get(patch_file, gf1::kWaveCount) != 1) return false;
  const uint64_t wave_bytes = gf1::Get(patch_file, gf1::kWaveSize);
  // The larger of the two is tested, so a loop start beyond the wave is refused even when the loop
  // end lies within it.
  const uint64_t loop_end_bytes =
      std::max(gf1::Get(patch_file, gf1::kLoopStart), gf1::Get(patch_file, gf1::kLoopEnd));
  return wave_bytes >= 2 && gf1::kSampleDataOffset + wave_bytes <= patch_file.size() &&
         loop_end_bytes <= wave_bytes;
}

std::variant<Sound, RenderProblem> RenderSong(std::span<const uint8_t> patch_file,
                                              const MidiSong& song) {
  if (!PlayerCanReadPatch(patch_file)) return RenderProblem::kPatchRefused;
  std::optional<PrivateFolder> folder = PrivateFolder::Make("sonoflet");
  if (!folder) return RenderProblem::kNoPrivateFolder;
  const std::optional<std::string> patch_path = folder->Write(kPatchFileName, patch_file);
  if (!patch_path) return RenderProblem::kNoPrivateFolder;
  // Gives program 0 of bank 0 the patch just written; its path must be known first, hence the
  // order of the two writes.
  const std::string config = "bank 0\n0 " + *patch_path + "\n";
  const std::optional<std::string> config_path = folder->Write(kConfigFileName, config);
  if (!config_path) return RenderProblem::kNoPrivateFolder;

  MidiSong with_release = song;
  with_release.tail_ticks = TicksOfMs(song, kLongestReleaseMs);
  std::vector<uint8_t> midi_bytes = MidiFileBytes(with_release);

  // Locals go in reverse order: the library shuts down while standard error is still muted, and
  // the folder is removed last.
  [[maybe_unused]] const MutedStandardError muted;
  const PlayerLibrary library(*config_path);
  if (!library.ready()) return RenderProblem::kPatchRefused;
  // The patch is loaded here; the library says why it would not take it only through
  // its error message.
  midi* handle = WildMidi_OpenBuffer(midi_bytes.data(), CheckedNarrow<uint32_t>(midi_bytes.size()));
  // A handle can exist although a message is set, so it is closed before the refusal.
  if (handle == nullptr || WildMidi_GetError() != nullptr) {
    if (handle != nullptr) WildMidi_Close(handle);
    return RenderProblem::kPatchRefused;
  }
  Sound sound;
  std::array<int8_t, kRenderChunkBytes> chunk{};
  for (;;) {
    const int got = WildMidi_GetOutput(handle, chunk.data(), chunk.size());
    if (got <= 0) break;
    const std::size_t old_size = sound.samples.size();
    // The count is in bytes, two to a sample: a full chunk of 16,384 bytes adds 8192 samples.
    sound.samples.resize(old_size + static_cast<std::size_t>(got) / sizeof(int16_t));
    std::memcpy(sound.samples.data() + old_size, chunk.data(), static_cast<std::size_t>(got));
  }
  WildMidi_Close(handle);
  EndSound(sound);
  return sound;
}

}  // namespace sonoflet
