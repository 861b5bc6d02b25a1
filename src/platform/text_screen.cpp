/*
 * Turns bytes into screen cells: Write passes each byte to PutCharacter, which stores a glyph with
 * the current attribute or moves the cursor. Colour changes touch only cells filled afterwards.
 * The private helpers leave the revision alone, so their public callers raise it.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace sonoflet {

void TextScreen::SetTextColour(int colour) {
  const int blink = colour >= 16 ? 0x80 : 0;
  // Keeps the background bits: colour 20 on attribute 0x17 gives 0x94.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x0F) | blink);
}

void TextScreen::SetBackground(int colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextScreen::Clear() {
  cells_.fill(TextCell{' ', attribute_});
  column_ = 1;
  row_ = 1;
  ++revision_;
}

void TextScreen::GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  ++revision_;
}

void TextScreen::ShowCursor(bool shown) {
  if (shown == cursor_shown_) return;
  cursor_shown_ = shown;
  ++revision_;
}

void TextScreen::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // Copying front to back reads each row before it is overwritten.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), TextCell{' ', attribute_});
}

void TextScreen::PutCharacter(uint8_t code) {
  switch (code) {
    case 7:
      return;
    case 8:
      if (column_ > 1) --column_;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      column_ = 1;
      return;
    default:
      break;
  }
  CellAt(column_, row_) = TextCell{code, attribute_};
  // Wraps at once, so column_ stays within 1..80 and a glyph at column 80 of row 25 scrolls the
  // screen.
  if (++column_ > kColumns) {
    column_ = 1;
    LineFeed();
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<uint8_t>(c));
  ++revision_;
}

void TextScreen::WriteLine(std::string_view text) {
  Write(text);
  PutCharacter(13);
  PutCharacter(10);
  ++revision_;
}

std::string_view TextScreen::RowText(int row, std::array<char, kColumns>& buffer) const {
  for (int column = 1; column <= kColumns; ++column) {
    buffer[static_cast<std::size_t>(column - 1)] = static_cast<char>(Cell(column, row).code);
  }
  // The view points into the caller's buffer, which must outlive it.
  return {buffer.data(), buffer.size()};
}

}  // namespace sonoflet
