#include "platform/headless/headless_front_end.h"

#include <cstdio>
#include <fstream>

#include "platform/errors.h"
#include "platform/render.h"

namespace sonoflet {

HeadlessFrontEnd::HeadlessFrontEnd(Screens screens, std::vector<ScriptItem> script,
                                   std::optional<TimeOfDay> fixed_clock,
                                   std::optional<std::string> text_dump,
                                   std::optional<std::string> shot)
    : screens_(screens),
      script_(script.begin(), script.end()),
      fixed_clock_(fixed_clock),
      text_dump_(std::move(text_dump)),
      shot_(std::move(shot)) {}

void HeadlessFrontEnd::RunPendingDumps() {
  while (!script_.empty() && script_.front().kind != ScriptItem::Kind::kCode) {
    const ScriptItem item = script_.front();
    script_.pop_front();
    if (item.kind == ScriptItem::Kind::kShot) {
      WriteShot(item.path);
    } else {
      WriteTextDump(item.path);
    }
  }
}

uint8_t HeadlessFrontEnd::ReadKey() {
  RunPendingDumps();
  if (script_.empty()) throw KeyScriptEnded();
  const uint8_t code = script_.front().code;
  script_.pop_front();
  return code;
}

bool HeadlessFrontEnd::KeyPressed() {
  for (const auto& item : script_) {
    if (item.kind == ScriptItem::Kind::kCode) return true;
  }
  return false;
}

TimeOfDay HeadlessFrontEnd::Now() {
  return fixed_clock_ ? *fixed_clock_ : SystemTimeOfDay();
}

void HeadlessFrontEnd::WriteShot(const std::string& path) {
  const IndexedImage image =
      RenderShownScreen(screens_.text, screens_.graphics, screens_.fonts.font8x16);
  if (!WritePng(path, image)) std::fprintf(stderr, "sonoflet: cannot write %s\n", path.c_str());
}

void HeadlessFrontEnd::WriteTextDump(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << TextScreenToUtf8(screens_.text);
  if (!out) std::fprintf(stderr, "sonoflet: cannot write %s\n", path.c_str());
}

void HeadlessFrontEnd::Finish(int) {
  if (finished_) return;
  finished_ = true;
  if (text_dump_) WriteTextDump(*text_dump_);
  if (shot_) WriteShot(*shot_);
}

}  // namespace sonoflet
