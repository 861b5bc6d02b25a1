#pragma once
// The scripted front end: keys come from a key script, delays do not sleep, the clock
// may be fixed, and the script's @text and @shot items write the screens as they are.
// SIGINT, SIGTERM and SIGHUP end the run at the next key read as Escape in the main
// menu ends it (CloseRequested).

#include <deque>
#include <optional>
#include <string>

#include "platform/frontend/front_end.h"
#include "platform/headless/key_script.h"
#include "platform/headless/stop_signals.h"

namespace sonoflet {

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(Screens screens, std::vector<ScriptItem> script,
                   std::optional<TimeOfDay> fixed_clock);

  uint8_t ReadKey() override;
  bool KeyPressed() override;
  InputEvent ReadInput() override;
  TimeOfDay Now() override;
  void DelayMs(int) override {}
  void Present() override {}
  void Finish(int) override {}

 private:
  // Carries out the dumps that stand before the next key or mouse event.
  void RunPendingDumps();

  Screens screens_;
  std::deque<ScriptItem> script_;
  std::optional<TimeOfDay> fixed_clock_;
  StopSignalWatch stop_signals_;
};

}  // namespace sonoflet
