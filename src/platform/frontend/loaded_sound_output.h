#pragma once
// The sound output of a front end without SDL of its own (the terminal): SDL's audio
// in the sound module (sonoflet-audio.so), loaded at the first sound, so that a run
// that plays nothing never loads SDL.

#include <memory>

#include "platform/sound_output.h"

namespace sonoflet {

class LoadedSoundOutput : public SoundOutput {
 public:
  bool Plays() const override { return true; }
  // Loads the module the first time (and after a failure); false when it cannot be
  // loaded or cannot play.
  bool Start(std::shared_ptr<const Sound> sound) override;
  void Stop() override;
  // Ends the sound and closes the device (the end of the run).
  void Close();

 private:
  std::unique_ptr<SoundOutput> output_;
};

}  // namespace sonoflet
