#pragma once
// The scripted front end: keys come from a key script, delays do not sleep, the clock
// may be fixed, and the screens are written as text dumps and PNG shots on request.

#include <deque>
#include <optional>
#include <string>

#include "platform/front_end.h"
#include "platform/headless/key_script.h"

namespace sonoflet {

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(Screens screens, std::vector<ScriptItem> script,
                   std::optional<TimeOfDay> fixed_clock, std::optional<std::string> text_dump,
                   std::optional<std::string> shot);

  uint8_t ReadKey() override;
  bool KeyPressed() override;
  TimeOfDay Now() override;
  void DelayMs(int) override {}
  void Present() override {}
  void Finish(int exit_status) override;

 private:
  // Carries out the dumps that stand before the next key.
  void RunPendingDumps();
  void WriteShot(const std::string& path);
  void WriteTextDump(const std::string& path);

  Screens screens_;
  std::deque<ScriptItem> script_;
  std::optional<TimeOfDay> fixed_clock_;
  std::optional<std::string> text_dump_;
  std::optional<std::string> shot_;
  bool finished_ = false;
};

}  // namespace sonoflet
