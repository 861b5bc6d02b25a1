/*
 * Sounds are kept in the order they start, then laid out at a fixed spacing as one run of samples
 * and wrapped as a WAV file. Start only shares ownership of a sound; its samples are copied when
 * LayOutTimeline runs.
 */
#include "platform/headless/sound_timeline.h"

#include <algorithm>
#include <span>

#include "base/checked.h"
#include "base/little_endian.h"

namespace sonoflet {
namespace {

constexpr std::size_t kWavHeaderBytes = 44;
constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerFrame = kSoundChannels * kBitsPerSample / 8;

}  // namespace

bool SoundTimeline::Start(std::shared_ptr<const Sound> sound) {
  sounds_.push_back(std::move(sound));
  return true;
}

Sound LayOutTimeline(const std::vector<std::shared_ptr<const Sound>>& sounds) {
  Sound timeline;
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    // Counted in frames, which hold one sample per channel, hence the factor kSoundChannels
    // wherever samples are indexed. At 44100 Hz the spacing is 33075 frames, so sound 2 starts at
    // frame 66150.
    const std::size_t start = i * kTimelineSpacingFrames;
    std::size_t frames = sounds[i]->Frames();
    // This cap keeps each end at or before the next start, so the resize below only ever grows the
    // timeline.
    if (i + 1 < sounds.size()) frames = std::min(frames, kTimelineSpacingFrames);
    const std::size_t end = (start + frames) * kSoundChannels;
    // A gap after a short sound is silence; a later sound cuts an earlier one off.
    timeline.samples.resize(std::max(start * kSoundChannels, end), 0);
    std::copy_n(sounds[i]->samples.begin(), frames * kSoundChannels,
                timeline.samples.begin() + static_cast<std::ptrdiff_t>(start * kSoundChannels));
  }
  return timeline;
}

std::vector<uint8_t> WavFileBytes(const Sound& sound) {
  // WAV size fields have 32 bits, so the size is checked before it is narrowed.
  const uint32_t data_bytes =
      CheckedNarrow<uint32_t>(sound.samples.size() * sizeof(int16_t), "WAV data size");
  std::vector<uint8_t> bytes(kWavHeaderBytes + data_bytes);
  const std::span<uint8_t> out(bytes);
  const auto put_tag = [&](std::size_t offset, const char(&tag)[5]) {
    std::copy_n(tag, 4, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put_tag(0, "RIFF");
  // The RIFF size leaves out its own tag and size field: 100 data bytes make a 144-byte file and a
  // value of 136.
  PutLe32(out, 4, CheckedNarrow<uint32_t>(bytes.size() - 8, "WAV file size"));
  put_tag(8, "WAVE");
  put_tag(12, "fmt ");
  PutLe32(out, 16, 16);
  PutLe16(out, 20, kPcmFormat);
  PutLe16(out, 22, kSoundChannels);
  PutLe32(out, 24, kSoundRateHz);
  PutLe32(out, 28, kSoundRateHz * kBytesPerFrame);
  PutLe16(out, 32, kBytesPerFrame);
  PutLe16(out, 34, kBitsPerSample);
  put_tag(36, "data");
  PutLe32(out, 40, data_bytes);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // The cast keeps the bit pattern, so a sample of -1 is stored as 0xFFFF.
    PutLe16(out, kWavHeaderBytes + 2 * i, static_cast<uint16_t>(sound.samples[i]));
  }
  return bytes;
}

}  // namespace sonoflet
