#pragma once
// Terminal input bytes to the PC key codes the program reads. Pure: the caller keeps
// the bytes, asks for one key at a time and drops the bytes a key took. A sequence
// names a PC key and its modifiers, whose code comes from the key table
// (platform/key_table.h); typed characters come as text.
//
// Understood: plain and control characters; UTF-8 text (taken into CP865, characters
// without a CP865 code are ignored); ESC + character as Alt; CSI and SS3 sequences for
// the cursor block, the keypad and F1..F12, with xterm modifiers ("ESC [ 1;5D"),
// VT220 "ESC [ n ~" keys, the Linux console's "ESC [ [ A".."E", and "CSI 27;m;c ~" and
// "CSI c;m u" for modified plain keys. Other complete sequences are taken and ignored.

#include <cstddef>
#include <string_view>

#include "platform/keyboard.h"

namespace sonoflet::terminal {

struct DecodedKey {
  enum class Kind {
    kKey,       // `key` is the key of the first `length` bytes
    kIgnored,   // the first `length` bytes are not a key the program knows: drop them
    kNeedMore,  // the bytes may be the start of a longer sequence: wait for more
  };
  Kind kind = Kind::kNeedMore;
  std::size_t length = 0;
  Key key;
};

// Decodes the key at the start of `bytes`. With `more_may_follow` false (the input has
// been quiet for a while) nothing is left waiting: a lone ESC is the Escape key, and a
// sequence cut short is taken for what its bytes are on their own. Never returns
// kNeedMore with `more_may_follow` false unless `bytes` is empty.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow);

}  // namespace sonoflet::terminal
