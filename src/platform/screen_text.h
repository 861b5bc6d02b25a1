#pragma once
// Small helpers for writing the program's texts, which the source holds as UTF-8, on
// the CP865 text screen.

#include <string>
#include <string_view>

#include "base/codepage.h"
#include "platform/text_screen.h"

namespace sonoflet {

// The CP865 form of a text from the source.
inline std::string Cp865(std::string_view utf8) {
  return Utf8ToCp865(utf8);
}

// The CP865 form padded with blanks to `width` characters.
inline std::string Padded(std::string_view utf8, std::size_t width) {
  std::string text = Utf8ToCp865(utf8);
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

inline void WriteAt(TextScreen& screen, int column, int row, std::string_view utf8) {
  screen.GotoXY(column, row);
  screen.Write(Cp865(utf8));
}

// Text that is cut to at most `length` characters.
inline std::string Cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length));
}

}  // namespace sonoflet
