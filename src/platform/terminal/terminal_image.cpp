/*
 * Turns a palette image or PNG bytes into the escape sequences with which a terminal draws pixels,
 * and works out how large the image can be. PlaceImage finds the scale and the cells covered, and
 * Enlarged repeats pixels by a given scale. SixelOf then writes a palette image six pixel rows at
 * a time, while KittyImageOf sends PNG bytes as base64 in chunks. The functions share no state and
 * write nothing to the terminal; they return values or strings.
 */
#include "platform/terminal/terminal_image.h"

#include <algorithm>
#include <array>

namespace sonoflet::terminal {
namespace {

constexpr int kLargestScale = 8;
// A multiple of 4, so that a full chunk ends on a whole base64 group.
constexpr std::size_t kKittyChunk = 4096;  // base64 characters a command at most
constexpr int kSixelBandRows = 6;
// Runs of a sixel this long or longer are written with a repeat count.
constexpr int kShortestRepeat = 4;

// Rounds up for positive numbers: 17 pixels in cells of 8 cover (17 + 7) / 8 = 3 cells.
int CeilDivide(int a, int b) {
  return (a + b - 1) / b;
}

// A colour's part in percent, as sixel colour registers take it.
int Percent(uint32_t component) {
  // Adding 127 rounds to the nearest percent: 170 gives 17127 / 255 = 67, where plain division
  // would give 66.
  return static_cast<int>((component * 100 + 127) / 255);
}

void AppendRun(std::string& out, char sixel, int count) {
  // "!3x" is as long as "xxx", so a repeat count first saves a byte at four.
  if (count >= kShortestRepeat) {
    out += '!' + std::to_string(count) + sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

std::optional<ImagePlacement> PlaceImage(int width, int height, int columns, int rows,
                                         CellSizePixels cell) {
  // The cell sizes are divisors below, so a zero must not get past here.
  if (cell.width <= 0 || cell.height <= 0 || width <= 0 || height <= 0) return std::nullopt;
  const int usable_width = columns * cell.width;
  const int usable_height = (rows - 1) * cell.height;
  // Tried from the largest down, so the first scale that fits is the answer. A 640x350 image on
  // 160x50 cells of 10x20 pixels has 1600x980 to use: scale 3 is too wide, scale 2 fits and covers
  // 128x35 cells.
  for (int scale = kLargestScale; scale >= 1; --scale) {
    if (width * scale <= usable_width && height * scale <= usable_height) {
      return ImagePlacement{scale, CeilDivide(width * scale, cell.width),
                            CeilDivide(height * scale, cell.height)};
    }
  }
  return std::nullopt;
}

IndexedImage Enlarged(const IndexedImage& image, int scale) {
  if (scale <= 1) return image;
  IndexedImage large{image.width * scale, image.height * scale, {}};
  large.pixels.resize(static_cast<std::size_t>(large.width) *
                      static_cast<std::size_t>(large.height));
  std::size_t i = 0;
  for (int y = 0; y < large.height; ++y) {
    // Whole-number division repeats the source: at scale 3, rows 0..2 read row 0 and rows 3..5
    // read row 1, and likewise for x.
    const uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y / scale) *
                                                   static_cast<std::size_t>(image.width);
    for (int x = 0; x < large.width; ++x) large.pixels[i++] = row[x / scale];
  }
  return large;
}

std::string SixelOf(const IndexedImage& image) {
  // 1:1 pixels; pixels left at 0 keep what is behind them (there are none).
  std::string out =
      "\x1bP9;1q\"1;1;" + std::to_string(image.width) + ";" + std::to_string(image.height);
  // The registers are set before any pixels, so the bands below can pick a colour by its number
  // alone.
  for (std::size_t colour = 0; colour < kVgaPalette.size(); ++colour) {
    const uint32_t rgb = kVgaPalette[colour];
    out += '#' + std::to_string(colour) + ";2;" + std::to_string(Percent(rgb >> 16)) + ";" +
           std::to_string(Percent((rgb >> 8) & 0xFF)) + ";" + std::to_string(Percent(rgb & 0xFF));
  }
  const auto width = static_cast<std::size_t>(image.width);
  for (int top = 0; top < image.height; top += kSixelBandRows) {
    if (top > 0) out += '-';
    // The last band may be short: 350 rows make 58 bands of six and one of two.
    const int band_rows = std::min(kSixelBandRows, image.height - top);
    // Each colour's sixels across the band: bit r for the band's row r.
    std::array<std::vector<uint8_t>, 16> bits;
    std::array<bool, 16> used{};
    for (int r = 0; r < band_rows; ++r) {
      const uint8_t* row = image.pixels.data() + static_cast<std::size_t>(top + r) * width;
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t colour = row[x] & 15u;
        if (!used[colour]) {
          bits[colour].assign(width, 0);
          used[colour] = true;
        }
        bits[colour][x] = static_cast<uint8_t>(bits[colour][x] | (1u << r));
      }
    }
    bool first = true;
    for (std::size_t colour = 0; colour < bits.size(); ++colour) {
      if (!used[colour]) continue;
      // "$" goes back to the left edge of the same band, so each colour is laid over the ones
      // before; its zero bits leave their pixels alone.
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(colour);
      const std::vector<uint8_t>& line = bits[colour];
      std::size_t end = line.size();
      while (end > 0 && line[end - 1] == 0) --end;  // blank sixels at the end are not sent
      for (std::size_t x = 0; x < end;) {
        std::size_t run = x + 1;
        while (run < end && line[run] == line[x]) ++run;
        // Six bits added to "?" stay printable, up to "~". Rows 0 and 2 set are 5, written as "D".
        AppendRun(out, static_cast<char>('?' + line[x]), static_cast<int>(run - x));
        x = run;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

std::string KittyImageOf(std::span<const uint8_t> png) {
  const std::string data = Base64(png);
  std::string out;
  std::size_t at = 0;
  // The body runs at least once, so empty input still gives one complete command.
  do {
    out += "\x1b_G";
    if (at == 0) out += "a=T,f=100,q=2,C=1,";
    // "m=1" announces another chunk: 10000 characters go out as 4096, 4096 and 1808, the last with
    // "m=0". The image's settings stand in the first command only.
    out += at + kKittyChunk < data.size() ? "m=1;" : "m=0;";
    out.append(data, at, kKittyChunk);
    out += "\x1b\\";
    at += kKittyChunk;
  } while (at < data.size());
  return out;
}

std::string KittyDeleteImages() {
  return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

std::string Base64(std::span<const uint8_t> bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes of the last group count as zero bits, and "=" takes the place of their digits:
    // the single byte 0x4D gives "TQ==".
    const std::size_t left = bytes.size() - i;
    const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) |
                           (left > 1 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                           (left > 2 ? static_cast<uint32_t>(bytes[i + 2]) : 0u);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

}  // namespace sonoflet::terminal
