#pragma once
// UTF-8, read strictly: a character is the shortest form of a Unicode scalar value, so
// overlong forms, surrogates (U+D800..U+DFFF) and anything above U+10FFFF are invalid.
// Every reader of UTF-8 in the program (typed text, text files, key scripts, font
// tables) decodes with this one function and decides for itself what an invalid or
// unfinished character means to it.

#include <cstddef>
#include <string_view>

namespace sonoflet {

struct Utf8Character {
  enum class Status {
    kValid,       // `character` is encoded in the first `length` bytes
    kInvalid,     // the first byte begins no character: `length` is 1, the byte to drop
    kIncomplete,  // the bytes are the start of a character cut short (or no bytes at all):
                  // `length` is 0
  };
  Status status = Status::kIncomplete;
  char32_t character = 0;
  std::size_t length = 0;
};

// The character at the start of `bytes`. A sequence is invalid as soon as a byte shows
// that it cannot become a valid character, so kIncomplete promises that more bytes can
// still complete it.
Utf8Character DecodeUtf8(std::string_view bytes);

}  // namespace sonoflet
