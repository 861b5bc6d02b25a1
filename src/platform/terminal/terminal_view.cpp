/*
 * Lays out the program's text and graphics screens as a grid of character cells for a terminal of
 * a given size. A text screen is copied cell by cell and cropped around the cursor when it does
 * not fit; a graphics screen becomes braille dots with its texts over them, or a blank grid
 * beneath a pixel image. The layouts also record `CellRegion`s, from which PixelOfCell turns a
 * cell back into screen pixels, so a change to where things are drawn has to be made in the
 * regions too. OverlayNote and ForCharacterSet work on a view already laid out.
 */
#include "platform/terminal/terminal_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <string>
#include <string_view>

#include "base/codepage.h"

namespace sonoflet::terminal {
namespace {

// The pixels a text character takes on the graphics screen. They decide which pixels are kept out
// of the dots and which row a text aims for.
constexpr int kGlyphWidthPixels = 8;
constexpr int kGlyphHeightPixels = 8;

// Braille dots by position in the cell, column 0..1, row 0..3.
constexpr std::array<std::array<uint8_t, 4>, 2> kBrailleDots = {{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};
// The braille characters follow this one in the order of their dot bits, so blank plus bits is the
// character: 0x01 and 0x08 give U+2809, the two top dots.
constexpr char32_t kBrailleBlank = U'\u2800';

// Where parts 0..parts of a length-`pixels` axis begin, each part at least one pixel
// wide (parts repeat pixels when the screen is smaller than the terminal).
std::vector<int> PartBoundaries(int pixels, int parts) {
  // One entry more than there are parts, so that each part's end is the next one's start: 10
  // pixels in 4 parts give 0, 2, 5, 7, 10.
  std::vector<int> starts(static_cast<std::size_t>(parts) + 1);
  for (int i = 0; i <= parts; ++i) {
    starts[static_cast<std::size_t>(i)] =
        static_cast<int>(static_cast<long long>(i) * pixels / parts);
  }
  return starts;
}

// Floor of a * b / c for c > 0, also for negative a.
int ScaleDown(int a, int b, int c) {
  // The product is taken in 64 bits, as it may not fit an int.
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  // Division cuts towards zero, so negative results are lowered by one: -3 * 80 / 640 gives -1 and
  // not 0. A text that starts left of the screen thus loses its first character instead of sliding
  // into view.
  if (product % c != 0 && product < 0) --quotient;
  return static_cast<int>(quotient);
}

// A rectangle of the screen's pixels and the cells that show it.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
struct CellRect {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
};

// Where the editor's panel begins on the graphics screen: its status lines and key help.
constexpr int kPanelLeftPixels = 430;
// The fewest cells the wave keeps beside the panel's columns.
constexpr int kLeastWaveColumns = 20;
// A panel text is cut to this many characters in the panel's columns.
constexpr int kWidestPanelText = 30;
// The extra panel line's distance below the panel's lowest text.
constexpr int kExtraLineGapPixels = 15;

// A run of one text's characters in one row of the view. It points at the text and does not own
// it, so the screen's texts and the extra line have to outlive it.
struct Placement {
  int column = 0;  // of the first character shown
  int row = 0;
  std::size_t first_character = 0;
  std::size_t character_count = 0;
  const PlacedText* text = nullptr;
};

struct Placements {
  std::vector<Placement> placed;
  std::vector<const PlacedText*> left_out;  // no free row
};

// Finds rows for the texts, scaled from `pixels` into `cells`: each at its scaled
// position or the nearest free row of the rectangle.
Placements PlaceTexts(const std::vector<const PlacedText*>& texts, PixelRect pixels,
                      CellRect cells) {
  // Upper texts choose their rows first, so texts crowded together keep their order from top to
  // bottom where there is room below. Texts at the same position keep the order they came in.
  std::vector<const PlacedText*> order = texts;
  std::stable_sort(order.begin(), order.end(), [](const PlacedText* a, const PlacedText* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  const int columns = cells.columns;
  std::vector<bool> taken(static_cast<std::size_t>(columns) *
                          static_cast<std::size_t>(std::max(cells.rows, 0)));
  // Looks only at the columns the text needs, so texts side by side can share a row.
  const auto is_free = [&](int row, int begin, int end) {
    for (int column = begin; column < end; ++column) {
      if (taken[static_cast<std::size_t>(row * columns + column)]) return false;
    }
    return true;
  };

  Placements result;
  for (const PlacedText* text : order) {
    // Only the starting point is scaled; the text itself keeps one cell a character. With 640
    // pixels on 80 columns, x 430 starts in column 53.
    const int start = ScaleDown(text->x - pixels.x, columns, pixels.width);
    const int length = static_cast<int>(text->text.size());
    const int begin = std::max(start, 0);
    const int end = std::min(start + length, columns);
    // A text wholly outside the columns is dropped without counting as left out, since no other
    // row would show it.
    if (begin >= end || cells.rows <= 0) continue;
    // The row that holds the middle of the text's pixel rows.
    const int wanted = std::clamp(
        ScaleDown(text->y - pixels.y + kGlyphHeightPixels / 2, cells.rows, pixels.height), 0,
        cells.rows - 1);
    // Rows below the wanted one are tried before those above. With 350 pixels on 25 rows, a text
    // at y 100 wants row 104 * 25 / 350 = 7, then tries 8 to 24, and then 6 up to 0.
    std::optional<int> row;
    for (int r = wanted; r < cells.rows && !row; ++r) {
      if (is_free(r, begin, end)) row = r;
    }
    for (int r = wanted - 1; r >= 0 && !row; --r) {
      if (is_free(r, begin, end)) row = r;
    }
    if (!row) {
      result.left_out.push_back(text);
      continue;
    }
    for (int column = begin; column < end; ++column) {
      taken[static_cast<std::size_t>(*row * columns + column)] = true;
    }
    // A text that starts at column -2 is shown from its character 2 in column 0.
    result.placed.push_back(Placement{cells.column + begin, cells.row + *row,
                                      static_cast<std::size_t>(begin - start),
                                      static_cast<std::size_t>(end - begin), text});
  }
  return result;
}

// The pixels that belong to texts, which are shown as characters and not as dots.
std::vector<bool> TextPixels(const GraphicsScreen& screen) {
  // One flag a pixel, row by row, which is how DrawBraille looks them up. Texts are clipped to the
  // screen, as they may reach over its edges.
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

// Draws the pixels of `pixels` into `cells` as braille dots.
void DrawBraille(const GraphicsScreen& screen, const std::vector<bool>& text_pixels,
                 PixelRect pixels, CellRect cells, uint8_t background, TerminalView& view) {
  // Without cells PartBoundaries would divide by zero, and without pixels there would be nothing
  // to read.
  if (cells.columns <= 0 || cells.rows <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
  // A cell has two dots across and four down: 640 pixels on 80 columns make 160 parts of 4 pixels,
  // and 350 pixels on 25 rows make 100 parts of 3 or 4.
  const std::vector<int> x_starts = PartBoundaries(pixels.width, 2 * cells.columns);
  const std::vector<int> y_starts = PartBoundaries(pixels.height, 4 * cells.rows);
  const auto part = [](const std::vector<int>& starts, int index, int origin, int limit) {
    // A part that comes out empty is widened to one pixel. With 100 pixels for 160 parts, parts 0
    // and 1 both start at 0 and both read pixel 0. The limit keeps the widened part inside the
    // rectangle.
    const int begin = std::min(origin + starts[static_cast<std::size_t>(index)], limit - 1);
    const int end = std::max(origin + starts[static_cast<std::size_t>(index) + 1], begin + 1);
    return std::pair{begin, std::min(end, limit)};
  };
  const int right = pixels.x + pixels.width;
  const int bottom = pixels.y + pixels.height;
  const auto width = static_cast<std::size_t>(screen.width());

  for (int row = 0; row < cells.rows; ++row) {
    for (int column = 0; column < cells.columns; ++column) {
      // Counted over the whole cell and not for each dot, because a character has a single text
      // colour.
      std::array<int, 16> counts{};
      uint8_t dots = 0;
      for (int dot_column = 0; dot_column < 2; ++dot_column) {
        const auto [x_begin, x_end] = part(x_starts, 2 * column + dot_column, pixels.x, right);
        for (int dot_row = 0; dot_row < 4; ++dot_row) {
          const auto [y_begin, y_end] = part(y_starts, 4 * row + dot_row, pixels.y, bottom);
          bool set = false;
          for (int y = y_begin; y < y_end; ++y) {
            for (int x = x_begin; x < x_end; ++x) {
              const uint8_t colour = screen.Pixel(x, y);
              // Background and text pixels neither set a dot nor weigh in the cell's colour; the
              // texts come as characters afterwards.
              if (colour == 0 ||
                  text_pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]) {
                continue;
              }
              ++counts[colour];
              // One coloured pixel is enough to set the dot, so a line one pixel wide does not
              // vanish when the screen is scaled down.
              set = true;
            }
          }
          if (set)
            dots |= kBrailleDots[static_cast<std::size_t>(dot_column)]
                                [static_cast<std::size_t>(dot_row)];
        }
      }
      // A cell without dots is left as it was, so the caller has to fill the view with the
      // background first.
      if (dots == 0) continue;
      // On a tie the lowest colour number wins, as the first largest count is taken.
      const auto most = std::max_element(counts.begin(), counts.end());
      view.At(cells.column + column, cells.row + row) = ViewCell{
          kBrailleBlank + dots, static_cast<uint8_t>(most - counts.begin()), background, false};
    }
  }
}

// The colour a text is written in: colour 0 is the background, as for pixels.
uint8_t TextColour(const PlacedText& text, uint8_t background) {
  const int colour = text.colour & 15;
  return colour == 0 ? background : static_cast<uint8_t>(colour);
}

// Writes one cell for each byte of the text and checks no bounds: callers cut the run to the text
// and to the view beforehand.
void WriteText(const PlacedText& text, std::size_t first_character, std::size_t count, int column,
               int row, uint8_t background, TerminalView& view) {
  const uint8_t colour = TextColour(text, background);
  for (std::size_t i = 0; i < count; ++i) {
    const auto code = static_cast<uint8_t>(text.text[first_character + i]);
    view.At(column + static_cast<int>(i), row) =
        ViewCell{Cp865ToUnicode(code), colour, background, false};
  }
}

// Has to come after DrawBraille, which would otherwise put dots over characters in cells that both
// of them use.
void WritePlacements(const Placements& placements, uint8_t background, TerminalView& view) {
  for (const Placement& placement : placements.placed) {
    WriteText(*placement.text, placement.first_character, placement.character_count,
              placement.column, placement.row, background, view);
  }
}

// The hint that the terminal is smaller than the program needs, over its last row.
void WriteSizeHint(TerminalView& view) {
  const std::string hint = " sonoflet needs an " + std::to_string(kMinimumColumns) + "x" +
                           std::to_string(kMinimumRows) + " terminal; this one is " +
                           std::to_string(view.columns) + "x" + std::to_string(view.rows);
  // Callers have already returned for a view without rows, so there is a last row to write to.
  const int row = view.rows - 1;
  // Runs over the full width: a short hint is followed by blanks in the same colours, so the row
  // reads as one bar, and a long one is cut.
  for (int column = 0; column < view.columns; ++column) {
    const auto index = static_cast<std::size_t>(column);
    view.At(column, row) =
        ViewCell{index < hint.size() ? static_cast<char32_t>(hint[index]) : U' ', 0, 7, false};
  }
}

// A text that starts beyond the right edge does not count, or one that cannot be seen could force
// the layout with panel columns.
bool IsPanelText(const PlacedText& text, const GraphicsScreen& screen) {
  return text.x >= kPanelLeftPixels && text.x < screen.width();
}

// The editor's panel in columns of texts on the right, the rest of the screen scaled
// into the cells left of them; false (the view untouched) when the wave would keep too
// few cells. `texts` are the screen's texts and the extra line.
bool LayOutPanelBeside(const GraphicsScreen& screen, const std::vector<const PlacedText*>& texts,
                       uint8_t background, TerminalView& view) {
  std::vector<const PlacedText*> panel;
  std::vector<const PlacedText*> others;
  for (const PlacedText* text : texts)
    (IsPanelText(*text, screen) ? panel : others).push_back(text);
  // In this order the panel fills its columns downwards and still reads from top to bottom.
  std::stable_sort(panel.begin(), panel.end(), [](const PlacedText* a, const PlacedText* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  const int rows = view.rows;
  const int count = static_cast<int>(panel.size());
  // Rounded up: 30 texts on 24 rows need two columns, texts 0..23 in the first and 24..29 in the
  // second.
  const int panel_columns = (count + rows - 1) / rows;
  std::vector<int> widths(static_cast<std::size_t>(panel_columns), 0);
  for (int i = 0; i < count; ++i) {
    int& width = widths[static_cast<std::size_t>(i / rows)];
    // A column is as wide as its longest text, up to the limit; longer texts are cut when written.
    width =
        std::max(width, std::min(static_cast<int>(panel[static_cast<std::size_t>(i)]->text.size()),
                                 kWidestPanelText));
  }
  int panel_width = 0;
  // Each column has one blank cell before it: widths of 20 and 12 take 21 + 13 = 34 cells, which
  // leaves the wave 46 of 80.
  for (int width : widths) panel_width += 1 + width;
  const int wave_columns = view.columns - panel_width;
  // This test has to stay ahead of the first write, because on false the caller draws its other
  // layout into the same view.
  if (wave_columns < kLeastWaveColumns) return false;

  int left = wave_columns + 1;
  for (int i = 0; i < count; ++i) {
    const std::size_t column = static_cast<std::size_t>(i / rows);
    // Steps over the finished column and the blank after it. With a wave of 46 cells and widths 20
    // and 12, the columns start at 47 and 68.
    if (i > 0 && i % rows == 0) left += widths[column - 1] + 1;
    const PlacedText& text = *panel[static_cast<std::size_t>(i)];
    const auto shown = std::min(text.text.size(), static_cast<std::size_t>(widths[column]));
    WriteText(text, 0, shown, left, i % rows, background, view);
  }

  // Only the pixels left of the panel are scaled, so the wave does not give up cells to an area
  // that is now shown as text columns.
  const PixelRect wave_pixels{0, 0, std::min(kPanelLeftPixels, screen.width()), screen.height()};
  const CellRect wave_cells{0, 0, wave_columns, rows};
  const std::vector<bool> text_pixels = TextPixels(screen);
  DrawBraille(screen, text_pixels, wave_pixels, wave_cells, background, view);
  WritePlacements(PlaceTexts(others, wave_pixels, wave_cells), background, view);
  // Just the wave's cells get a region, so PixelOfCell finds no pixel for a cell in the panel's
  // columns.
  view.regions.push_back(CellRegion{0, 0, wave_columns, rows, wave_pixels.x, wave_pixels.y,
                                    wave_pixels.width, wave_pixels.height});
  return true;
}

bool IsOneOf(char32_t glyph, std::initializer_list<char32_t> list) {
  return std::find(list.begin(), list.end(), glyph) != list.end();
}

// Whether a text-screen row holds only blanks (whatever their colours).
bool IsEmptyRow(const TextScreen& screen, int row) {
  // The text screen counts columns and rows from 1, while the view counts them from 0.
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const uint8_t code = screen.Cell(column, row).code;
    if (code != ' ' && code != 0) return false;
  }
  return true;
}

// Splits the attribute byte: the low four bits are the text colour, the next three the background
// and the top bit blink. 0x9E is colour 14 on 1, blinking.
ViewCell CellOfText(const TextCell& cell) {
  return ViewCell{Cp865ToUnicode(cell.code), static_cast<uint8_t>(cell.attribute & 0x0F),
                  static_cast<uint8_t>((cell.attribute >> 4) & 0x07), (cell.attribute & 0x80) != 0};
}

// The pixel size given to a text cell in the regions: the cell in column 10, row 3, both from 0,
// starts at pixel 80, 48.
constexpr int kTextCellWidthPixels = 8;
constexpr int kTextCellHeightPixels = 16;

}  // namespace

// Negative sizes become 0. The grid is sized from the clamped members, so they have to be declared
// ahead of `cells`.
TerminalView::TerminalView(int columns_in_cells, int rows_in_cells)
    : columns(std::max(columns_in_cells, 0)),
      rows(std::max(rows_in_cells, 0)),
      cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

// Takes the first region that holds the cell and scales by odd half cells to hit its middle: in a
// region of 80 columns for 640 pixels, column 10 gives 21 * 640 / 160 = 84, inside its pixels
// 80..87. A cell outside the regions, such as one in the row of the size hint, gives nothing.
std::optional<PixelPoint> PixelOfCell(const TerminalView& view, int column, int row) {
  for (const CellRegion& region : view.regions) {
    if (column < region.column || row < region.row || column >= region.column + region.columns ||
        row >= region.row + region.rows) {
      continue;
    }
    // The middle of the cell's pixels.
    const int x = region.pixel_x + ScaleDown(2 * (column - region.column) + 1, region.pixel_width,
                                             2 * region.columns);
    const int y = region.pixel_y +
                  ScaleDown(2 * (row - region.row) + 1, region.pixel_height, 2 * region.rows);
    return PixelPoint{x, y};
  }
  return std::nullopt;
}

TerminalView ViewOfTextScreen(const TextScreen& screen, int columns, int rows) {
  TerminalView view(columns, rows);
  if (view.columns == 0 || view.rows == 0) return view;
  // Turned into positions from 0 and clamped, so that a cursor reported outside the screen still
  // lands on a cell of it.
  const int cursor_column = std::clamp(screen.CursorColumn(), 1, TextScreen::kColumns) - 1;
  const int cursor_row = std::clamp(screen.CursorRow(), 1, TextScreen::kRows) - 1;
  const int shown_columns = std::min(TextScreen::kColumns, view.columns);

  // One row short: the lowest empty row that the cursor is not on is left out.
  std::optional<int> left_out;
  if (view.rows == TextScreen::kRows - 1 && view.columns >= TextScreen::kColumns) {
    // Searched from the bottom up. When no row qualifies, nothing is left out and the view is
    // cropped like that of a smaller terminal.
    for (int row = TextScreen::kRows - 1; row >= 0 && !left_out; --row) {
      if (row != cursor_row && IsEmptyRow(screen, row + 1)) left_out = row;
    }
  }
  const bool fits = (view.columns >= TextScreen::kColumns && view.rows >= TextScreen::kRows) ||
                    left_out.has_value();
  if (fits) {
    // Screen rows from the top, the one left out skipped.
    int view_row = 0;
    for (int row = 0; row < TextScreen::kRows && view_row < view.rows; ++row) {
      if (left_out && row == *left_out) continue;
      for (int column = 0; column < shown_columns; ++column) {
        view.At(column, view_row) = CellOfText(screen.Cell(column + 1, row + 1));
      }
      // Not reached for the row left out, so later rows move up by one: without row 20, screen row
      // 21 goes to view row 20.
      ++view_row;
    }
    // The cursor moves up with the rows below the gap. It cannot be on the missing row, as the
    // search passed over the cursor's own.
    const int cursor_view_row = left_out && cursor_row > *left_out ? cursor_row - 1 : cursor_row;
    view.cursor = CursorPosition{cursor_column, cursor_view_row};
    // A missing row breaks the even step from cells to pixels, so the rows above and below it get
    // a region each. Without row 20 the upper one covers rows 0..19 and the lower one starts at
    // pixel 21 * 16 = 336.
    const int upper_rows = left_out ? *left_out : TextScreen::kRows;
    view.regions.push_back(CellRegion{0, 0, shown_columns, upper_rows, 0, 0,
                                      shown_columns * kTextCellWidthPixels,
                                      upper_rows * kTextCellHeightPixels});
    if (left_out) {
      // This is 0 when the last row is the one left out; a region without rows matches no cell, so
      // it does no harm.
      const int lower_rows = TextScreen::kRows - 1 - *left_out;
      view.regions.push_back(CellRegion{
          0, *left_out, shown_columns, lower_rows, 0, (*left_out + 1) * kTextCellHeightPixels,
          shown_columns * kTextCellWidthPixels, lower_rows * kTextCellHeightPixels});
    }
    return view;
  }

  // The view's last row is kept for the size hint.
  const int shown_rows = std::min(TextScreen::kRows, view.rows - 1);
  // The window moves only as far as the cursor needs: at row 22 with 10 rows shown, `top` is 13
  // and the cursor stands in the last of them. As it never goes past the cursor, it stays within
  // the screen. Columns work the same way.
  const int top = std::max(0, cursor_row - shown_rows + 1);
  const int left = std::max(0, cursor_column - shown_columns + 1);
  for (int row = 0; row < shown_rows; ++row) {
    for (int column = 0; column < shown_columns; ++column) {
      view.At(column, row) = CellOfText(screen.Cell(left + column + 1, top + row + 1));
    }
  }
  // A terminal of one row has space for the hint alone, so it gets no cursor and no region.
  if (shown_rows > 0) {
    view.cursor = CursorPosition{cursor_column - left, cursor_row - top};
    view.regions.push_back(CellRegion{
        0, 0, shown_columns, shown_rows, left * kTextCellWidthPixels, top * kTextCellHeightPixels,
        shown_columns * kTextCellWidthPixels, shown_rows * kTextCellHeightPixels});
  }
  WriteSizeHint(view);
  return view;
}

TerminalView ViewOfGraphicsScreen(const GraphicsScreen& screen, int columns, int rows,
                                  std::string_view extra_panel_line) {
  TerminalView view(columns, rows);
  // A screen that is not open gives blank cells and no region, so no cell of the view leads to a
  // pixel.
  if (view.columns == 0 || view.rows == 0 || !screen.IsOpen()) return view;
  const auto background = static_cast<uint8_t>(screen.BackgroundColour());
  // Every cell is filled first, because DrawBraille writes only the cells that have dots.
  for (ViewCell& cell : view.cells) cell = ViewCell{U' ', background, background, false};

  const bool too_small = view.columns < kMinimumColumns || view.rows < kMinimumRows;
  const PixelRect all_pixels{0, 0, screen.width(), screen.height()};
  // On a terminal that is too small the drawing stops one row early, so the hint covers none of
  // it.
  const CellRect all_cells{0, 0, view.columns, too_small ? view.rows - 1 : view.rows};
  std::vector<const PlacedText*> texts;
  const PlacedText* last_panel_text = nullptr;
  for (const PlacedText& text : screen.Texts()) {
    texts.push_back(&text);
    // Of texts at the same height the later one counts, so the extra line takes its colour from
    // that one.
    if (IsPanelText(text, screen) && (last_panel_text == nullptr || text.y >= last_panel_text->y)) {
      last_panel_text = &text;
    }
  }
  // The extra line stands below the panel's lowest text, in its colour.
  PlacedText extra;
  if (!extra_panel_line.empty() && last_panel_text != nullptr) {
    // Dropped when the panel has no text to stand under. Below a lowest text at y 300 it goes to y
    // 315.
    extra = PlacedText{kPanelLeftPixels, last_panel_text->y + kExtraLineGapPixels,
                       last_panel_text->colour, std::string(extra_panel_line)};
    // The list holds a pointer to this local, so `extra` has to live until both layouts are done
    // with it.
    texts.push_back(&extra);
  }
  // Worked out before anything is drawn, since the result decides which of the two layouts is
  // used.
  const Placements placements = PlaceTexts(texts, all_pixels, all_cells);
  const bool panel_left_out =
      std::any_of(placements.left_out.begin(), placements.left_out.end(),
                  [&](const PlacedText* text) { return IsPanelText(*text, screen); });
  // Only a missing panel text calls for the panel columns. They use all rows of the view, so they
  // are not tried when the last one is needed for the hint.
  if (!too_small && panel_left_out && LayOutPanelBeside(screen, texts, background, view)) {
    return view;
  }

  // Dots first, then the texts over them, and the hint last, on the row kept free for it.
  DrawBraille(screen, TextPixels(screen), all_pixels, all_cells, background, view);
  WritePlacements(placements, background, view);
  view.regions.push_back(
      CellRegion{0, 0, all_cells.columns, all_cells.rows, 0, 0, screen.width(), screen.height()});
  if (too_small) WriteSizeHint(view);
  return view;
}

TerminalView ViewUnderImage(const GraphicsScreen& screen, int columns, int rows, int image_columns,
                            int image_rows, std::string_view extra_panel_line) {
  TerminalView view(columns, rows);
  const auto background = static_cast<uint8_t>(screen.BackgroundColour());
  for (ViewCell& cell : view.cells) cell = ViewCell{U' ', background, background, false};
  // Only the image's cells map to pixels; blank cells beside or below it lead nowhere.
  view.regions.push_back(
      CellRegion{0, 0, image_columns, image_rows, 0, 0, screen.width(), screen.height()});
  const auto panel =
      std::find_if(screen.Texts().begin(), screen.Texts().end(),
                   [&](const PlacedText& text) { return IsPanelText(text, screen); });
  // The line needs a panel text to take its colour from and a free row right below the image.
  if (!extra_panel_line.empty() && panel != screen.Texts().end() && image_rows < view.rows) {
    // Puts the line under the panel's left edge in the image: at 128 columns for 640 pixels that
    // is column 430 * 128 / 640 = 86. What does not fit to the right is cut, down to nothing.
    const int first = ScaleDown(kPanelLeftPixels, image_columns, screen.width());
    const auto count = std::min(extra_panel_line.size(),
                                static_cast<std::size_t>(std::max(view.columns - first, 0)));
    // The position in this text plays no part, as WriteText is given the column and row directly.
    const PlacedText line{kPanelLeftPixels, 0, panel->colour, std::string(extra_panel_line)};
    WriteText(line, 0, count, first, image_rows, background, view);
  }
  return view;
}

// Aligned to the right edge over whatever the last row holds, so it has to be called after the
// layout. A note wider than the view loses its end. Each byte becomes a cell, which suits ASCII
// notes.
void OverlayNote(TerminalView& view, std::string_view note) {
  if (view.rows == 0 || note.empty()) return;
  const int length = std::min(static_cast<int>(note.size()), view.columns);
  const int first = view.columns - length;
  for (int i = 0; i < length; ++i) {
    view.At(first + i, view.rows - 1) =
        ViewCell{static_cast<char32_t>(note[static_cast<std::size_t>(i)]), 0, 7, false};
  }
}

namespace {

// The letters written as two letters without their own glyph, the second one as it
// stands before a lower-case letter.
std::optional<std::u32string_view> TwoLetterForm(char32_t glyph) {
  switch (glyph) {
    case U'æ':
    case U'ä':
      return U"ae";
    case U'ø':
    case U'ö':
      return U"oe";
    case U'å':
      return U"aa";
    case U'ü':
      return U"ue";
    case U'Æ':
    case U'Ä':
      return U"Ae";
    case U'Ø':
    case U'Ö':
      return U"Oe";
    case U'Å':
      return U"Aa";
    case U'Ü':
      return U"Ue";
    case U'ß':
      return U"ss";
    default:
      return std::nullopt;
  }
}

// Latin letters of the code page without their accents.
std::optional<char32_t> WithoutAccent(char32_t glyph) {
  // The two strings are matched by index, so a letter added to one needs its partner at the same
  // place in the other: "ç" is at 18 in the first, and "c" at 18 in the second.
  constexpr std::u32string_view kAccented = U"áàâéèêëíìîïóòôúùûÿçñÇÉÑ";
  constexpr std::u32string_view kPlain = U"aaaeeeeiiiiooouuuycnCEN";
  const auto at = kAccented.find(glyph);
  if (at == std::u32string_view::npos) return std::nullopt;
  return kPlain[at];
}

bool IsUpperCase(char32_t glyph) {
  return (glyph >= U'A' && glyph <= U'Z') || glyph == U'Æ' || glyph == U'Ø' || glyph == U'Å' ||
         glyph == U'Ä' || glyph == U'Ö' || glyph == U'Ü';
}

}  // namespace

// Rebuilds each row with glyphs the terminal can show. A letter that becomes two pushes the rest
// of the row to the right until a spare blank takes up the shift: "Lød  x" becomes "Loed x", with
// the x still in column 5. Size and regions stay as they were.
TerminalView ForCharacterSet(const TerminalView& view,
                             const std::function<bool(char32_t)>& showable) {
  TerminalView result = view;
  for (int row = 0; row < view.rows; ++row) {
    std::vector<ViewCell> out;
    int extra_cells = 0;  // cells added and not yet given back by blanks
    std::optional<int> cursor_column;
    // The space past the right edge counts as blank, so a blank in the last column can be given up
    // as well.
    const auto is_blank = [&](int column) {
      return column >= view.columns || view.At(column, row).glyph == U' ';
    };
    for (int column = 0; column < view.columns; ++column) {
      ViewCell cell = view.At(column, row);
      // Noted before the cell is added, so the cursor stays on its own character however far the
      // row has shifted.
      if (view.cursor && view.cursor->row == row && view.cursor->column == column) {
        cursor_column = static_cast<int>(out.size());
      }
      if (cell.glyph < 128 || showable(cell.glyph)) {
        // A blank is dropped only when another follows, so words do not run together.
        if (extra_cells > 0 && cell.glyph == U' ' && is_blank(column + 1)) {
          --extra_cells;
          continue;
        }
        out.push_back(cell);
        continue;
      }
      if (const auto pair = TwoLetterForm(cell.glyph)) {
        // The second letter follows the case of the next cell in the original row: "ÆR" becomes
        // "AER" and "Ær" becomes "Aer". At the end of a row or before a blank it is lower case.
        const bool upper = IsUpperCase(cell.glyph) && column + 1 < view.columns &&
                           IsUpperCase(view.At(column + 1, row).glyph);
        cell.glyph = (*pair)[0];
        out.push_back(cell);
        cell.glyph = upper ? (*pair)[1] - U'a' + U'A' : (*pair)[1];
        out.push_back(cell);
        ++extra_cells;
        continue;
      }
      cell.glyph = WithoutAccent(cell.glyph).value_or(AsciiStandIn(cell.glyph));
      out.push_back(cell);
    }
    // Cells still pushed beyond the right edge after all blanks were used are cut off here.
    for (int column = 0; column < view.columns; ++column) {
      result.At(column, row) = column < static_cast<int>(out.size())
                                   ? out[static_cast<std::size_t>(column)]
                                   : view.At(column, row);
    }
    // `cursor_column` is set only when the view has a cursor, so `result.cursor` can be written
    // to. A shift may have carried it past the edge, hence the limit.
    if (cursor_column) result.cursor->column = std::min(*cursor_column, view.columns - 1);
  }
  return result;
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
    // Box-drawing glyphs that are neither horizontal nor vertical lines, such as corners and
    // crossings.
    return U'+';
  }
  if (glyph >= U'\u2580' && glyph <= U'\u259F') return U'#';
  if (glyph >= kBrailleBlank && glyph <= U'\u28FF') {
    // The number of dots set stands for how dark the cell looks: two give ".", three give "+" and
    // six give "#".
    const int dots = std::popcount(static_cast<unsigned>(glyph - kBrailleBlank));
    if (dots == 0) return U' ';
    if (dots <= 2) return U'.';
    if (dots <= 5) return U'+';
    return U'#';
  }
  return U'?';
}

}  // namespace sonoflet::terminal
