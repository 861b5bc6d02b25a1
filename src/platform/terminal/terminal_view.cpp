#include "platform/terminal/terminal_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <string>

#include "base/codepage.h"

namespace sonoflet::terminal {
namespace {

constexpr int kGlyphWidthPixels = 8;
constexpr int kGlyphHeightPixels = 8;

// Braille dots by position in the cell, column 0..1, row 0..3.
constexpr std::array<std::array<uint8_t, 4>, 2> kBrailleDots = {{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};
constexpr char32_t kBrailleBlank = U'\u2800';

// Where parts 0..parts of a length-`pixels` axis begin, each part at least one pixel
// wide (parts repeat pixels when the screen is smaller than the terminal).
std::vector<int> PartBoundaries(int pixels, int parts) {
  std::vector<int> starts(static_cast<std::size_t>(parts) + 1);
  for (int i = 0; i <= parts; ++i) {
    starts[static_cast<std::size_t>(i)] =
        static_cast<int>(static_cast<long long>(i) * pixels / parts);
  }
  return starts;
}

// Floor of a * b / c for c > 0, also for negative a.
int ScaleDown(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  if (product % c != 0 && product < 0) --quotient;
  return static_cast<int>(quotient);
}

struct Placement {
  int column = 0;  // of the first character shown
  int row = 0;
  std::size_t first_character = 0;
  std::size_t character_count = 0;
  const PlacedText* text = nullptr;
};

// Finds rows for the texts: each at its scaled position or the nearest free row.
std::vector<Placement> PlaceTexts(const GraphicsScreen& screen, int columns, int rows) {
  const std::vector<PlacedText>& texts = screen.Texts();
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return texts[a].y != texts[b].y ? texts[a].y < texts[b].y : texts[a].x < texts[b].x;
  });

  std::vector<bool> taken(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  const auto is_free = [&](int row, int begin, int end) {
    for (int column = begin; column < end; ++column) {
      if (taken[static_cast<std::size_t>(row * columns + column)]) return false;
    }
    return true;
  };

  std::vector<Placement> placements;
  for (const std::size_t index : order) {
    const PlacedText& text = texts[index];
    const int start = ScaleDown(text.x, columns, screen.width());
    const int length = static_cast<int>(text.text.size());
    const int begin = std::max(start, 0);
    const int end = std::min(start + length, columns);
    if (begin >= end) continue;
    // The row that holds the middle of the text's pixel rows.
    const int wanted =
        std::clamp(ScaleDown(text.y + kGlyphHeightPixels / 2, rows, screen.height()), 0, rows - 1);
    std::optional<int> row;
    for (int r = wanted; r < rows && !row; ++r) {
      if (is_free(r, begin, end)) row = r;
    }
    for (int r = wanted - 1; r >= 0 && !row; --r) {
      if (is_free(r, begin, end)) row = r;
    }
    if (!row) continue;
    for (int column = begin; column < end; ++column) {
      taken[static_cast<std::size_t>(*row * columns + column)] = true;
    }
    placements.push_back(Placement{begin, *row, static_cast<std::size_t>(begin - start),
                                   static_cast<std::size_t>(end - begin), &text});
  }
  return placements;
}

// The pixels that belong to texts, which are shown as characters and not as dots.
std::vector<bool> TextPixels(const GraphicsScreen& screen) {
  const int width = screen.width();
  const int height = screen.height();
  std::vector<bool> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (const PlacedText& text : screen.Texts()) {
    const int left = std::max(text.x, 0);
    const int right =
        std::min(text.x + kGlyphWidthPixels * static_cast<int>(text.text.size()), width);
    const int top = std::max(text.y, 0);
    const int bottom = std::min(text.y + kGlyphHeightPixels, height);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] = true;
      }
    }
  }
  return mask;
}

bool IsOneOf(char32_t glyph, std::initializer_list<char32_t> list) {
  return std::find(list.begin(), list.end(), glyph) != list.end();
}

}  // namespace

TerminalView::TerminalView(int columns_in_cells, int rows_in_cells)
    : columns(std::max(columns_in_cells, 0)),
      rows(std::max(rows_in_cells, 0)),
      cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

TerminalView ViewOfTextScreen(const TextScreen& screen, int columns, int rows) {
  TerminalView view(columns, rows);
  if (view.columns == 0 || view.rows == 0) return view;
  const bool fits = view.columns >= TextScreen::kColumns && view.rows >= TextScreen::kRows;
  const int shown_rows = fits ? TextScreen::kRows : std::min(TextScreen::kRows, view.rows - 1);
  const int shown_columns = std::min(TextScreen::kColumns, view.columns);

  const int cursor_column = std::clamp(screen.CursorColumn(), 1, TextScreen::kColumns) - 1;
  const int cursor_row = std::clamp(screen.CursorRow(), 1, TextScreen::kRows) - 1;
  const int top = std::max(0, cursor_row - shown_rows + 1);
  const int left = std::max(0, cursor_column - shown_columns + 1);

  for (int row = 0; row < shown_rows; ++row) {
    for (int column = 0; column < shown_columns; ++column) {
      const TextCell& cell = screen.Cell(left + column + 1, top + row + 1);
      view.At(column, row) = ViewCell{
          Cp865ToUnicode(cell.code), static_cast<uint8_t>(cell.attribute & 0x0F),
          static_cast<uint8_t>((cell.attribute >> 4) & 0x07), (cell.attribute & 0x80) != 0};
    }
  }
  if (shown_rows > 0) view.cursor = CursorPosition{cursor_column - left, cursor_row - top};

  if (!fits) {
    const std::string hint = " sonoflet needs an 80x25 terminal; this one is " +
                             std::to_string(view.columns) + "x" + std::to_string(view.rows);
    const int row = view.rows - 1;
    for (int column = 0; column < view.columns; ++column) {
      const auto index = static_cast<std::size_t>(column);
      view.At(column, row) =
          ViewCell{index < hint.size() ? static_cast<char32_t>(hint[index]) : U' ', 0, 7, false};
    }
  }
  return view;
}

TerminalView ViewOfGraphicsScreen(const GraphicsScreen& screen, int columns, int rows) {
  TerminalView view(columns, rows);
  if (view.columns == 0 || view.rows == 0 || !screen.IsOpen()) return view;
  const auto background = static_cast<uint8_t>(screen.BackgroundColour());
  for (ViewCell& cell : view.cells) cell = ViewCell{U' ', background, background, false};

  const std::vector<bool> text_pixels = TextPixels(screen);
  const std::vector<int> x_starts = PartBoundaries(screen.width(), 2 * view.columns);
  const std::vector<int> y_starts = PartBoundaries(screen.height(), 4 * view.rows);
  const auto part = [](const std::vector<int>& starts, int index, int limit) {
    const int begin = std::min(starts[static_cast<std::size_t>(index)], limit - 1);
    const int end = std::max(starts[static_cast<std::size_t>(index) + 1], begin + 1);
    return std::pair{begin, std::min(end, limit)};
  };

  for (int row = 0; row < view.rows; ++row) {
    for (int column = 0; column < view.columns; ++column) {
      std::array<int, 16> counts{};
      uint8_t dots = 0;
      for (int dot_column = 0; dot_column < 2; ++dot_column) {
        const auto [x_begin, x_end] = part(x_starts, 2 * column + dot_column, screen.width());
        for (int dot_row = 0; dot_row < 4; ++dot_row) {
          const auto [y_begin, y_end] = part(y_starts, 4 * row + dot_row, screen.height());
          bool set = false;
          for (int y = y_begin; y < y_end; ++y) {
            for (int x = x_begin; x < x_end; ++x) {
              const uint8_t colour = screen.Pixel(x, y);
              if (colour == 0 || text_pixels[static_cast<std::size_t>(y) *
                                                 static_cast<std::size_t>(screen.width()) +
                                             static_cast<std::size_t>(x)]) {
                continue;
              }
              ++counts[colour];
              set = true;
            }
          }
          if (set)
            dots |= kBrailleDots[static_cast<std::size_t>(dot_column)]
                                [static_cast<std::size_t>(dot_row)];
        }
      }
      if (dots == 0) continue;
      const auto most = std::max_element(counts.begin(), counts.end());
      view.At(column, row) = ViewCell{
          kBrailleBlank + dots, static_cast<uint8_t>(most - counts.begin()), background, false};
    }
  }

  for (const Placement& placement : PlaceTexts(screen, view.columns, view.rows)) {
    // Colour 0 is the background, as for pixels.
    const int text_colour = placement.text->colour & 15;
    const auto colour = text_colour == 0 ? background : static_cast<uint8_t>(text_colour);
    for (std::size_t i = 0; i < placement.character_count; ++i) {
      const auto code = static_cast<uint8_t>(placement.text->text[placement.first_character + i]);
      view.At(placement.column + static_cast<int>(i), placement.row) =
          ViewCell{Cp865ToUnicode(code), colour, background, false};
    }
  }
  return view;
}

char32_t AsciiStandIn(char32_t glyph) {
  if (glyph < 128) return glyph;
  if (glyph >= U'\u2500' && glyph <= U'\u257F') {
    if (IsOneOf(glyph, {U'─', U'━', U'┄', U'┅', U'┈', U'┉', U'╌', U'╍', U'═', U'╴', U'╶', U'╸',
                        U'╺', U'╼', U'╾'})) {
      return U'-';
    }
    if (IsOneOf(glyph, {U'│', U'┃', U'┆', U'┇', U'┊', U'┋', U'╎', U'╏', U'║', U'╵', U'╷', U'╹',
                        U'╻', U'╽', U'╿'})) {
      return U'|';
    }
    return U'+';
  }
  if (glyph >= U'\u2580' && glyph <= U'\u259F') return U'#';
  if (glyph >= kBrailleBlank && glyph <= U'\u28FF') {
    const int dots = std::popcount(static_cast<unsigned>(glyph - kBrailleBlank));
    if (dots == 0) return U' ';
    if (dots <= 2) return U'.';
    if (dots <= 5) return U'+';
    return U'#';
  }
  return U'?';
}

}  // namespace sonoflet::terminal
