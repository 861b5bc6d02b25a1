#pragma once
// The sound output: plays the sounds the program makes, one at a time. The window and
// the terminal play them through SDL's audio; the headless front end lays them out on a
// timeline that --audio writes to a WAV file, or drops them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonoflet {

inline constexpr int kSoundRateHz = 44100;
inline constexpr int kSoundChannels = 2;

// A sound: 16-bit samples at 44.1 kHz, the two channels interleaved, left first.
struct Sound {
  std::vector<int16_t> samples;

  std::size_t Frames() const { return samples.size() / kSoundChannels; }
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Whether the sounds started go anywhere. When they do not, the caller need not
  // make them: Start would drop them.
  virtual bool Plays() const = 0;
  // Plays `sound` from its first frame in place of the sound playing now. False when it
  // cannot be played (no sound device, or the device would not open); the next call
  // tries again. Never raises a run-time error.
  virtual bool Start(std::shared_ptr<const Sound> sound) = 0;
  // Ends the sound playing now, if there is one.
  virtual void Stop() = 0;
};

// The output of a run that plays nothing: every sound is dropped.
class SilentOutput : public SoundOutput {
 public:
  bool Plays() const override { return false; }
  bool Start(std::shared_ptr<const Sound>) override { return true; }
  void Stop() override {}
};

}  // namespace sonoflet
