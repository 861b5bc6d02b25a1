/*
 * Turns the screen models into palette images, PNG data and UTF-8 text. Both renderers fill an
 * IndexedImage with one colour index per byte, and RenderShownScreen picks between them by whether
 * the graphics screen is open. EncodePng builds the PNG in memory and WritePng stores it in a
 * file. The text dump takes its own path, from the rows' CP865 codes straight to UTF-8.
 */
#include "platform/frontend/render.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "base/codepage.h"

namespace sonoflet {

IndexedImage RenderTextScreen(const TextScreen& screen, const BitmapFont& font8x16,
                              bool blink_visible, bool cursor_visible) {
  IndexedImage image{TextScreen::kColumns * 8, TextScreen::kRows * 16, {}};
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  // Without a font the glyphs are never read and the cells show only their background. A font
  // lower than 16 rows leaves the rest of the cell in the background colour.
  const int glyph_height = font8x16.empty() ? 16 : font8x16.height();
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const TextCell& cell = screen.Cell(column, row);
      // Bits 0 to 3 are the foreground, 4 to 6 the background and 7 the blink: 0x9F is colour 15
      // on colour 1, blinking.
      const auto foreground = static_cast<uint8_t>(cell.attribute & 0x0F);
      const auto background = static_cast<uint8_t>((cell.attribute >> 4) & 0x07);
      const bool hidden = (cell.attribute & 0x80) != 0 && !blink_visible;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = 0;
        if (!font8x16.empty() && !hidden && y < glyph_height) {
          bits = font8x16.Glyph(cell.code)[static_cast<std::size_t>(y)];
        }
        const auto line = static_cast<std::size_t>(((row - 1) * 16 + y) * image.width);
        for (int x = 0; x < 8; ++x) {
          image.pixels[line + static_cast<std::size_t>((column - 1) * 8 + x)] =
              (bits & (0x80 >> x)) ? foreground : background;
        }
      }
    }
  }
  // Drawn after the cells, because it paints over the glyph in the cell's own foreground colour.
  if (screen.CursorShown() && cursor_visible) {
    const int column = screen.CursorColumn();
    const int row = screen.CursorRow();
    const auto colour = static_cast<uint8_t>(screen.Cell(column, row).attribute & 0x0F);
    for (int y = kCursorFirstScanLine; y <= kCursorLastScanLine; ++y) {
      const auto line = static_cast<std::size_t>(((row - 1) * 16 + y) * image.width);
      for (int x = 0; x < 8; ++x) {
        image.pixels[line + static_cast<std::size_t>((column - 1) * 8 + x)] = colour;
      }
    }
  }
  return image;
}

IndexedImage RenderGraphicsScreen(const GraphicsScreen& screen) {
  IndexedImage image{screen.width(), screen.height(), {}};
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  const auto background = static_cast<uint8_t>(screen.BackgroundColour());
  std::size_t i = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // A closed screen is not asked for pixels; it comes out wholly in the background colour, as
      // index 0 does on an open one.
      const uint8_t index = screen.IsOpen() ? screen.Pixel(x, y) : 0;
      image.pixels[i++] = index == 0 ? background : index;
    }
  }
  return image;
}

namespace {

// Writes the image as a palette PNG through `png`, whose output is set up already.
bool WritePngRows(png_structp png, png_infop info, const IndexedImage& image) {
  // libpng reports an error by jumping back here, so this must precede the other calls in this
  // function and stay in the same frame. Returning false lets EncodePng free the structures.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Each palette entry packs its colour as 0xRRGGBB: 0xAA5500 gives red 0xAA, green 0x55 and
    // blue 0.
    palette[i] = png_color{static_cast<png_byte>(kVgaPalette[i] >> 16),
                           static_cast<png_byte>((kVgaPalette[i] >> 8) & 0xFF),
                           static_cast<png_byte>(kVgaPalette[i] & 0xFF)};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // The header and palette must be set before this call, which writes them out ahead of the rows.
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y * image.width));
  }
  png_write_end(png, nullptr);
  return true;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

}  // namespace

std::vector<uint8_t> EncodePng(const IndexedImage& image) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &bytes, AppendToVector, nullptr);
    written = WritePngRows(png, info, image);
  }
  // Reached on success and failure alike; libpng accepts a null `info` here.
  png_destroy_write_struct(&png, &info);
  // Drops a half-written PNG, so that an empty result means failure, as WritePng expects.
  if (!written) bytes.clear();
  return bytes;
}

bool WritePng(const std::string& path, const IndexedImage& image) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Buffered data may fail to reach the file until it is closed, so the result of fclose counts
  // too. It stands first so that the file is closed even after a short write, and release() keeps
  // the pointer from closing it again.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace sonoflet

namespace sonoflet {

std::string TextScreenToUtf8(const TextScreen& screen) {
  std::string out;
  std::array<char, TextScreen::kColumns> buffer{};
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    std::string_view line = screen.RowText(row, buffer);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    for (char c : line) {
      const auto code = static_cast<uint8_t>(c);
      // Code 0 is written as a space, to keep NUL characters out of the text.
      AppendUtf8(out, code == 0 ? U' ' : Cp865ToUnicode(code));
    }
    out += '\n';
  }
  return out;
}

IndexedImage RenderShownScreen(const TextScreen& text, const GraphicsScreen& graphics,
                               const BitmapFont& font8x16) {
  if (graphics.IsOpen()) return RenderGraphicsScreen(graphics);
  // Blinking text and the cursor are drawn in their visible phase, so the picture does not depend
  // on the moment it is taken.
  return RenderTextScreen(text, font8x16, true, true);
}

}  // namespace sonoflet
