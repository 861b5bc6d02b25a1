/*
 * Feeds scripted input to the core and records what it shows. Typed scripts and codes join one
 * queue, which the keyboard's read methods empty from the front. The clock never waits: a delay is
 * noted and, when a platform is watched, its text rows are copied at that moment. Screen text is
 * turned into UTF-8 for comparison.
 */
#include "support/test_platform.h"

#include <array>
#include <numeric>
#include <variant>

#include "base/codepage.h"
#include "platform/frontend/console_fonts.h"
#include "platform/headless/key_script.h"

namespace sonoflet::testing {

void ScriptedKeyboard::Type(std::string_view script) {
  auto parsed = ParseKeyScript(script);
  // A script that does not parse makes std::get throw, so a mistake in it fails the test instead
  // of typing nothing.
  for (const auto& item : std::get<std::vector<ScriptItem>>(parsed)) {
    if (item.kind == ScriptItem::Kind::kCode || item.kind == ScriptItem::Kind::kMouse) {
      items_.push_back(item);
    }
  }
}

void ScriptedKeyboard::TypeCodes(std::initializer_list<uint8_t> codes) {
  for (uint8_t code : codes) items_.push_back(ScriptItem{ScriptItem::Kind::kCode, code, {}, {}});
}

uint8_t ScriptedKeyboard::ReadKey() {
  for (;;) {
    if (items_.empty()) throw KeyScriptEnded();
    const ScriptItem item = items_.front();
    items_.pop_front();
    if (item.kind == ScriptItem::Kind::kCode) return item.code;
  }
}

InputEvent ScriptedKeyboard::ReadInput() {
  if (!items_.empty() && items_.front().kind == ScriptItem::Kind::kMouse) {
    const MouseEvent mouse = items_.front().mouse;
    items_.pop_front();
    return InputEvent{InputEvent::Kind::kMouse, {}, mouse};
  }
  return Keyboard::ReadInput();
}

bool ScriptedKeyboard::KeyPressed() {
  // Mouse events are passed over because ReadKey would drop them: true means that ReadKey will
  // find a code and not throw.
  for (const ScriptItem& item : items_) {
    if (item.kind == ScriptItem::Kind::kCode) return true;
  }
  return false;
}

const BitmapFont& TestFont8x8() {
  // The font is loaded on the first call; a failed load is kept too, as an empty font for the rest
  // of the process.
  static const BitmapFont font = [] {
    auto fonts = LoadConsoleFonts();
    if (auto* loaded = std::get_if<ConsoleFonts>(&fonts)) return loaded->font8x8;
    return BitmapFont();
  }();
  return font;
}

void FixedClock::DelayMs(int milliseconds) {
  delays_ms.push_back(milliseconds);
  if (watched_ == nullptr) return;
  screens.push_back(watched_->Rows());
  // Once set, the flag stays set, even if the graphics screen is closed at later delays.
  graphics_open = graphics_open || watched_->graphics.IsOpen();
}

long FixedClock::TotalMs() const {
  // The long start value makes the sum a long as well.
  return std::accumulate(delays_ms.begin(), delays_ms.end(), 0L);
}

std::string TestPlatform::Row(int row) const {
  std::array<char, TextScreen::kColumns> buffer{};
  std::string_view line = text.RowText(row, buffer);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return Cp865ToUtf8(line);
}

std::vector<std::string> TestPlatform::Rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= TextScreen::kRows; ++row) rows.push_back(Row(row));
  return rows;
}

std::vector<GraphicsText> TestPlatform::GraphicsTexts() const {
  std::vector<GraphicsText> texts;
  for (const PlacedText& placed : graphics.Texts()) {
    texts.push_back({placed.x, placed.y, Cp865ToUtf8(placed.text)});
  }
  return texts;
}

}  // namespace sonoflet::testing
