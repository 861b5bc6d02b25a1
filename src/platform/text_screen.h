#pragma once
// The 80x25 text screen as a PC console has it: an array of character-and-attribute
// cells, a cursor, current colours, wrapping at column 80 and scrolling at row 25.
// Every front end presents this model; the program writes only to it.

#include <array>
#include <cstdint>
#include <string_view>

namespace sonoflet {

struct TextCell {
  uint8_t code = ' ';        // CP865
  uint8_t attribute = 0x07;  // bits 0-3 text colour, 4-6 background, 7 blink
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen() { Clear(); }

  // 0..15; 16 and up are taken modulo 16 with blinking on.
  void SetTextColour(int colour);
  // Only the value modulo 8 counts.
  void SetBackground(int colour);
  uint8_t Attribute() const { return attribute_; }

  // Fills the screen with blanks in the current colours; cursor to column 1, row 1.
  void Clear();
  // Column and row from 1; positions outside the screen are ignored.
  void GotoXY(int column, int row);
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // Whether the cursor is shown: while the program waits for typed input at it, so the
  // user sees where the typing goes. Hidden otherwise (menus, key waits, help pages).
  void ShowCursor(bool shown);
  bool CursorShown() const { return cursor_shown_; }

  // Writes CP865 text at the cursor. CR returns to column 1, LF moves down a row,
  // Backspace moves left, BEL is silent; other codes are shown as glyphs.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});

  const TextCell& Cell(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  // The text of a row (CP865), for tests and dumps.
  std::string_view RowText(int row, std::array<char, kColumns>& buffer) const;

  // Goes up with every change, so a front end redraws only when something changed.
  uint64_t Revision() const { return revision_; }

 private:
  void PutCharacter(uint8_t code);
  void LineFeed();
  TextCell& CellAt(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }

  std::array<TextCell, kColumns * kRows> cells_{};
  uint8_t attribute_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  bool cursor_shown_ = false;
  uint64_t revision_ = 0;
};

}  // namespace sonoflet
