/*
 * Input comes from a queue of script items consumed from the front, and sounds are gathered for
 * one WAV file. Dumps are written when the program next reads input, so they show what it has
 * drawn up to then. ReadKey ends a run by throwing, either for a stop signal or for a script with
 * nothing left.
 */
#include "platform/headless/headless_front_end.h"

#include <cstdio>

#include "base/codepage.h"
#include "base/errors.h"
#include "platform/files.h"
#include "platform/frontend/exit_dumps.h"

namespace sonoflet {

HeadlessFrontEnd::HeadlessFrontEnd(Screens screens, std::vector<ScriptItem> script,
                                   std::optional<TimeOfDay> fixed_clock,
                                   std::optional<std::string> audio_file)
    : screens_(screens),
      script_(script.begin(), script.end()),
      fixed_clock_(fixed_clock),
      audio_file_(std::move(audio_file)) {}

void HeadlessFrontEnd::RunPendingDumps() {
  while (!script_.empty() && (script_.front().kind == ScriptItem::Kind::kShot ||
                              script_.front().kind == ScriptItem::Kind::kTextDump)) {
    // Copied because pop_front destroys the element, and popped before writing so that the item is
    // already consumed if the write throws.
    const ScriptItem item = script_.front();
    script_.pop_front();
    if (item.kind == ScriptItem::Kind::kShot) {
      WriteShot(item.path, screens_);
    } else {
      WriteTextDump(item.path, screens_.text);
    }
  }
}

// Mouse items met here are discarded, since the caller can take only a code. The empty test
// follows the dumps, so dumps at the end of a script are still written before KeyScriptEnded is
// thrown.
uint8_t HeadlessFrontEnd::ReadKey() {
  for (;;) {
    if (StopSignalWatch::StopRequested()) throw CloseRequested();
    RunPendingDumps();
    if (script_.empty()) throw KeyScriptEnded();
    const ScriptItem item = script_.front();
    script_.pop_front();
    if (item.kind == ScriptItem::Kind::kCode) return item.code;
  }
}

InputEvent HeadlessFrontEnd::ReadInput() {
  if (StopSignalWatch::StopRequested()) throw CloseRequested();
  RunPendingDumps();
  if (!script_.empty() && script_.front().kind == ScriptItem::Kind::kMouse) {
    const MouseEvent mouse = script_.front().mouse;
    script_.pop_front();
    return InputEvent{InputEvent::Kind::kMouse, {}, mouse};
  }
  return Keyboard::ReadInput();
}

bool HeadlessFrontEnd::KeyPressed() {
  // A stop counts as a key, so that a loop that waits for one reads it and ends.
  if (StopSignalWatch::StopRequested()) return true;
  // Looks past dumps and mouse items without consuming them; those alone do not count as a key.
  for (const auto& item : script_) {
    if (item.kind == ScriptItem::Kind::kCode) return true;
  }
  return false;
}

TimeOfDay HeadlessFrontEnd::Now() {
  return fixed_clock_ ? *fixed_clock_ : SystemTimeOfDay();
}

SoundOutput& HeadlessFrontEnd::Audio() {
  if (audio_file_) return timeline_;
  return silence_;
}

void HeadlessFrontEnd::Finish(int) {
  // The flag is set before writing, so a second call neither writes the file again nor retries
  // after a failure.
  if (finished_ || !audio_file_) return;
  finished_ = true;
  try {
    OutputFile wav(Utf8ToCp865(*audio_file_));
    wav.WriteBytes(WavFileBytes(LayOutTimeline(timeline_.sounds())));
    wav.Commit();
  } catch (const RunTimeError& error) {
    std::fprintf(stderr, "sonoflet: cannot write %s (%s)\n", audio_file_->c_str(), error.what());
  }
}

}  // namespace sonoflet
