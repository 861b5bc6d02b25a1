#pragma once
// The sound output through SDL's audio. Nothing of SDL's audio is started before the
// first sound; then only its audio subsystem, and one device: 44.1 kHz, 16-bit stereo,
// 512 frames a buffer (about 12 ms). The device runs from the first sound on, playing
// silence between sounds, so that a sound's first frame goes out with the next buffer.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound_output.h"

namespace sonoflet {

class SdlAudioOutput : public SoundOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override { Close(); }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Plays() const override { return true; }
  // Opens the device the first time (and after a failure); false when it cannot.
  bool Start(std::shared_ptr<const Sound> sound) override;
  void Stop() override;
  // Closes the device and SDL's audio (the end of the run); a later Start opens them
  // again.
  void Close();

  // How many frames of sounds (not of the silence between them) the device has taken
  // so far: what the latency benchmark waits for.
  uint64_t SoundFramesHanded() const { return sound_frames_handed_.load(); }

 private:
  bool Open();
  static void FillCallback(void* self, Uint8* stream, int length_bytes);
  void Fill(Uint8* stream, int length_bytes);
  // Puts `sound` in place of the one playing, under the device's lock; the old one is
  // let go outside it.
  void Replace(std::shared_ptr<const Sound> sound);

  SDL_AudioDeviceID device_ = 0;
  bool audio_started_ = false;  // SDL's audio subsystem is ours to quit
  // Read by the callback on SDL's audio thread, changed under the device's lock.
  std::shared_ptr<const Sound> sound_;
  std::size_t position_frames_ = 0;
  std::atomic<uint64_t> sound_frames_handed_ = 0;
};

}  // namespace sonoflet
