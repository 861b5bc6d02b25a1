#pragma once
// The scripted front end: keys come from a key script, delays do not sleep, the clock
// may be fixed, and the script's @text and @shot items write the screens as they are.
// SIGINT, SIGTERM and SIGHUP end the run at the next key read as Escape in the main
// menu ends it (CloseRequested).
// Sounds go to a timeline written as a WAV file at the end (--audio), or nowhere.

#include <deque>
#include <optional>
#include <string>

#include "platform/frontend/front_end.h"
#include "platform/headless/key_script.h"
#include "platform/headless/sound_timeline.h"
#include "platform/headless/stop_signals.h"

namespace sonoflet {

class HeadlessFrontEnd : public FrontEnd {
 public:
  // `audio_file`: the WAV file that gets the run's sounds (UTF-8, in code page 865's
  // characters); nothing plays none.
  HeadlessFrontEnd(Screens screens, std::vector<ScriptItem> script,
                   std::optional<TimeOfDay> fixed_clock,
                   std::optional<std::string> audio_file = std::nullopt);

  uint8_t ReadKey() override;
  bool KeyPressed() override;
  InputEvent ReadInput() override;
  TimeOfDay Now() override;
  void DelayMs(int) override {}
  void Present() override {}
  // Writes the WAV file of --audio; a file that cannot be written is reported on
  // standard error.
  void Finish(int exit_status) override;
  SoundOutput& Audio() override;

 private:
  // Carries out the dumps that stand before the next key or mouse event.
  void RunPendingDumps();

  Screens screens_;
  std::deque<ScriptItem> script_;
  std::optional<TimeOfDay> fixed_clock_;
  StopSignalWatch stop_signals_;
  std::optional<std::string> audio_file_;
  SoundTimeline timeline_;
  SilentOutput silence_;
  bool finished_ = false;
};

}  // namespace sonoflet
