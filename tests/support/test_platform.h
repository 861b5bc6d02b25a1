#pragma once
// A platform for driving the core in tests without a front end: keys from a list,
// a fixed clock, and the two screen models.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "support/golden.h"

namespace sonoflet::testing {

// Reading past the last key throws KeyScriptEnded, as the headless front end ends then.
// Mouse events of the script come through ReadInput; ReadKey drops them, as the front
// ends do.
class ScriptedKeyboard : public Keyboard {
 public:
  // Keys and mouse events in the headless script form ("text" Enter F1 @click=X,Y ...).
  void Type(std::string_view script);
  void TypeCodes(std::initializer_list<uint8_t> codes);
  uint8_t ReadKey() override;
  InputEvent ReadInput() override;
  bool KeyPressed() override;
  // Codes and mouse events not read yet.
  std::size_t Remaining() const { return items_.size(); }

 private:
  std::deque<ScriptItem> items_;
};

struct TestPlatform;

// A clock that stands still. The program waits only while a message stands, so each
// delay notes what the watched platform's screens show then.
class FixedClock : public Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(const TestPlatform& watched) : watched_(&watched) {}
  TimeOfDay Now() override { return time; }
  void DelayMs(int milliseconds) override;
  long TotalMs() const;

  TimeOfDay time{12, 34, 56, 78};
  std::vector<int> delays_ms;
  std::vector<std::vector<std::string>> screens;  // the text rows at each delay, if watching
  bool graphics_open = false;  // whether the graphics screen was open at any delay

 private:
  const TestPlatform* watched_ = nullptr;
};

// Keeps the sounds started, in order. It plays nothing unless `plays` is set, so that
// the core makes its sounds only for the tests that set it.
class RecordingSoundOutput : public SoundOutput {
 public:
  bool Plays() const override { return plays; }
  bool Start(std::shared_ptr<const Sound> sound) override {
    started.push_back(std::move(sound));
    return !fails;
  }
  void Stop() override { ++stops; }

  bool plays = false;
  bool fails = false;  // Start reports that the sound cannot be played
  std::vector<std::shared_ptr<const Sound>> started;
  int stops = 0;
};

// The 8x8 console font, loaded once (empty when the fonts are missing).
const BitmapFont& TestFont8x8();

struct TestPlatform {
  explicit TestPlatform(int width = 640, int height = 480, bool graphics_available = true)
      : graphics(width, height, graphics_available, TestFont8x8()) {}

  TextScreen text;
  GraphicsScreen graphics;
  ScriptedKeyboard keyboard;
  FixedClock clock{*this};
  RecordingSoundOutput sound;
  Platform platform{text, graphics, keyboard, clock, sound};

  // The text of a screen row without trailing blanks, as UTF-8.
  std::string Row(int row) const;
  // All 25 rows so, as a text dump has them.
  std::vector<std::string> Rows() const;
  // The texts standing on the graphics screen, in UTF-8.
  std::vector<GraphicsText> GraphicsTexts() const;
};

}  // namespace sonoflet::testing
