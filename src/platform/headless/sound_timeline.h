#pragma once
// The sounds of a headless run, as --audio writes them. A key script takes no time, so
// the timeline is the program's own: sound i starts 0.75 s after sound i - 1 started
// (sound 0 at the start), and plays until the next sound starts or to its own end; a
// sound that no later sound interrupts plays whole, a note with its release, the scale
// to its last note. Stopping a sound ends nothing here: in a script the key that stops
// it comes no time after it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound_output.h"

namespace sonoflet {

inline constexpr std::size_t kTimelineSpacingFrames = kSoundRateHz * 3 / 4;  // 0.75 s

class SoundTimeline : public SoundOutput {
 public:
  bool Plays() const override { return true; }
  bool Start(std::shared_ptr<const Sound> sound) override;
  void Stop() override {}

  const std::vector<std::shared_ptr<const Sound>>& sounds() const { return sounds_; }

 private:
  std::vector<std::shared_ptr<const Sound>> sounds_;
};

// The sounds laid out as above, silence where none plays.
Sound LayOutTimeline(const std::vector<std::shared_ptr<const Sound>>& sounds);

// A WAV file of the sound: RIFF, 16-bit PCM, two channels, 44.1 kHz.
std::vector<uint8_t> WavFileBytes(const Sound& sound);

}  // namespace sonoflet
