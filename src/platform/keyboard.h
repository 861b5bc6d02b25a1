#pragma once
// The keyboard as the program sees it: one read-key operation that returns a character
// code, or 0 followed by an extended code on the next call, and a key-waiting test.
// Where the program also takes the mouse, it reads input events: whole keys and mouse
// events in the order they came.

#include <cstdint>

namespace sonoflet {

// A whole key: the character code, or the extended code after a 0.
struct Key {
  bool extended = false;
  uint8_t code = 0;
};

// A mouse event in pixels of the screen shown: the graphics screen's, or the text
// screen's 640x400 (80x25 cells of 8x16 pixels).
struct MouseEvent {
  enum class Action : uint8_t {
    kClick,      // the left button pressed at (x, y)
    kWheelUp,    // the wheel turned away from the user
    kWheelDown,  // towards the user
  };
  Action action = Action::kClick;
  int x = 0;
  int y = 0;
};

struct InputEvent {
  enum class Kind : uint8_t { kKey, kMouse };
  Kind kind = Kind::kKey;
  Key key;           // kKey
  MouseEvent mouse;  // kMouse
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key is there. Before it blocks, the front end shows the screens.
  // Mouse events that come before the key are dropped.
  virtual uint8_t ReadKey() = 0;
  virtual bool KeyPressed() = 0;
  // Blocks until a key or a mouse event is there, and returns the whole key or the
  // event. After a ReadKey that returned the 0 of an extended key, the extended code
  // comes as a character, as a second ReadKey would give it. A front end without a
  // mouse only reads keys.
  virtual InputEvent ReadInput();
};

// Reads one key, both codes of an extended key.
inline Key ReadWholeKey(Keyboard& keyboard) {
  const uint8_t first = keyboard.ReadKey();
  if (first != 0) return Key{false, first};
  return Key{true, keyboard.ReadKey()};
}

inline InputEvent Keyboard::ReadInput() {
  return InputEvent{InputEvent::Kind::kKey, ReadWholeKey(*this), {}};
}

}  // namespace sonoflet
