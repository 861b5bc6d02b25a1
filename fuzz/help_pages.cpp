// The help viewer over any file: the first byte chooses the language and the keys
// typed at the page prompts, the rest is the help file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/graphics_screen.h"
#include "platform/platform.h"
#include "platform/text_screen.h"
#include "shell/help_viewer.h"

namespace {

// Types Escape at the n-th prompt (never, for n = 0), and Space otherwise.
class CountingKeyboard : public sonoflet::Keyboard {
 public:
  explicit CountingKeyboard(uint8_t escape_at) : escape_at_(escape_at) {}
  uint8_t ReadKey() override {
    ++keys_;
    if (keys_ > 100000) __builtin_trap();  // the viewer must end by itself
    return escape_at_ != 0 && keys_ == escape_at_ ? 27 : 32;
  }
  bool KeyPressed() override { return true; }

 private:
  uint32_t escape_at_;
  uint32_t keys_ = 0;
};

class StillClock : public sonoflet::Clock {
 public:
  sonoflet::TimeOfDay Now() override { return {}; }
  void DelayMs(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  sonoflet::TextScreen text;
  sonoflet::GraphicsScreen graphics(64, 64, false, sonoflet::BitmapFont());
  CountingKeyboard keyboard(static_cast<uint8_t>(data[0] >> 1));
  StillClock clock;
  sonoflet::SilentOutput silence;
  sonoflet::Platform platform{text, graphics, keyboard, clock, silence};
  const auto language =
      (data[0] & 1) != 0 ? sonoflet::Language::kEnglish : sonoflet::Language::kDanish;
  sonoflet::ShowHelpText(sonoflet::ColourSettings{}, platform, language,
                         std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
