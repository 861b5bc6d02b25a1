#pragma once
// The keyboard as the program sees it: one read-key operation that returns a character
// code, or 0 followed by an extended code on the next call, and a key-waiting test.

#include <cstdint>

namespace sonoflet {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key is there. Before it blocks, the front end shows the screens.
  virtual uint8_t ReadKey() = 0;
  virtual bool KeyPressed() = 0;
};

// A whole key: the character code, or the extended code after a 0.
struct Key {
  bool extended = false;
  uint8_t code = 0;
};

// Reads one key, both codes of an extended key.
inline Key ReadWholeKey(Keyboard& keyboard) {
  const uint8_t first = keyboard.ReadKey();
  if (first != 0) return Key{false, first};
  return Key{true, keyboard.ReadKey()};
}

}  // namespace sonoflet
