/*
 * Turns a gzipped PSF console font into a table of 256 glyphs indexed by CP865 code.
 * LoadConsoleFonts reads two files through LoadPsfFont, which inflates each into memory and hands
 * the bytes to ParsePsfFont. That checks the header, collects each glyph's Unicode characters from
 * the table behind the bitmaps, and leaves the reordering to IndexByCp865. Failures travel back as
 * a FontError in the variant, with the file's path put in front of the message.
 */
#include "platform/frontend/console_fonts.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "base/codepage.h"
#include "base/utf8.h"

namespace sonoflet {
namespace {

constexpr const char* kFontDirectory = "/usr/share/consolefonts/";
constexpr const char* kPackageHint =
    "the console fonts are missing: install Debian's console-setup-linux package "
    "(tools/install-deps does)";

// Assembles the value lowest byte first, so neither alignment nor the host's byte order matters:
// 72 B5 4A 86 gives 0x864AB572. The caller must have checked that four bytes exist at `at`.
uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Builds the table by CP865 code from glyphs and each glyph's Unicode characters.
BitmapFont IndexByCp865(int height, std::span<const uint8_t> glyphs, std::size_t glyph_count,
                        const std::vector<std::vector<char32_t>>& characters) {
  // The CP865 codes by Unicode character, sorted for lookup. Code 0 stays blank; codes
  // below 32 are drawn as the PC's symbols.
  std::array<std::pair<char32_t, uint8_t>, 255> codes{};
  // Codes 1 to 255 fill slots 0 to 254, hence the array's 255 entries.
  for (int code = 1; code < 256; ++code) {
    codes[static_cast<std::size_t>(code - 1)] = {Cp865ToUnicode(static_cast<uint8_t>(code)),
                                                 static_cast<uint8_t>(code)};
  }
  // Pairs sort by character and then by code, so codes that share a character end up side by side.
  std::sort(codes.begin(), codes.end());
  // Zeroed rows mean that a code no glyph claims is drawn blank.
  std::vector<uint8_t> rows(256 * static_cast<std::size_t>(height), 0);
  std::array<bool, 256> found{};
  const auto h = static_cast<std::size_t>(height);
  for (std::size_t glyph = 0; glyph < glyph_count && glyph < characters.size(); ++glyph) {
    for (char32_t c : characters[glyph]) {
      // The 0 in the search key sorts before the real codes of the same character, so the search
      // lands on the first of them and the loop below visits the rest.
      auto match = std::lower_bound(codes.begin(), codes.end(), std::pair<char32_t, uint8_t>{c, 0});
      for (; match != codes.end() && match->first == c; ++match) {
        const std::size_t index = match->second;
        // The first glyph that lists a character keeps its code; a later duplicate does not
        // overwrite it.
        if (found[index]) continue;
        std::copy_n(glyphs.begin() + static_cast<std::ptrdiff_t>(glyph * h), h,
                    rows.begin() + static_cast<std::ptrdiff_t>(index * h));
        found[index] = true;
      }
    }
  }
  return BitmapFont(height, std::move(rows));
}

}  // namespace

std::variant<BitmapFont, FontError> ParsePsfFont(std::span<const uint8_t> bytes) {
  std::vector<std::vector<char32_t>> characters;
  // PSF1 has a 4-byte header: two magic bytes, the mode and the height. At width 8 a row is one
  // byte, so 512 glyphs of height 16 take 8192 bytes and the Unicode table starts at offset 8196.
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    const bool has_table = (bytes[2] & 0x02) != 0;
    const std::size_t count = (bytes[2] & 0x01) ? 512 : 256;
    const int height = bytes[3];
    const std::size_t glyph_bytes = count * static_cast<std::size_t>(height);
    if (!has_table || bytes.size() < 4 + glyph_bytes) return FontError{"PSF1 font without table"};
    std::size_t at = 4 + glyph_bytes;
    characters.resize(count);
    for (std::size_t glyph = 0; glyph < count && at + 1 < bytes.size(); ++glyph) {
      bool in_sequence = false;
      // Table entries are 16-bit, low byte first; an odd byte left at the end is ignored.
      while (at + 1 < bytes.size()) {
        const auto value = static_cast<char32_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        if (value == 0xFFFF) break;
        // 0xFFFE opens sequences of combined characters, which have no single code to index by, so
        // the rest of this glyph's entry is read but not kept.
        if (value == 0xFFFE) in_sequence = true;
        if (!in_sequence) characters[glyph].push_back(value);
      }
    }
    return IndexByCp865(height, bytes.subspan(4, glyph_bytes), count, characters);
  }
  if (bytes.size() >= 32 && Le32(bytes, 0) == 0x864AB572u) {
    const uint32_t header_size = Le32(bytes, 8);
    const uint32_t flags = Le32(bytes, 12);
    const uint32_t count = Le32(bytes, 16);
    const uint32_t glyph_size = Le32(bytes, 20);
    const uint32_t height = Le32(bytes, 24);
    const uint32_t width = Le32(bytes, 28);
    // Widened before multiplying, so that with a 64-bit size_t two large 32-bit header fields
    // cannot wrap and slip past the size check.
    const std::size_t glyph_bytes = static_cast<std::size_t>(count) * glyph_size;
    // At width 8 a glyph has one byte per row, so its size must equal the height; IndexByCp865
    // copies on that assumption.
    if (width != 8 || glyph_size != height || (flags & 1u) == 0 ||
        bytes.size() < header_size + glyph_bytes) {
      return FontError{"unsupported PSF2 font"};
    }
    std::size_t at = header_size + glyph_bytes;
    characters.resize(count);
    for (std::size_t glyph = 0; glyph < count && at < bytes.size(); ++glyph) {
      bool in_sequence = false;
      while (at < bytes.size()) {
        // 0xFF and 0xFE never occur in UTF-8, so they can serve as markers and are tested before
        // decoding.
        const uint8_t lead = bytes[at];
        if (lead == 0xFF) {
          ++at;
          break;
        }
        if (lead == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        const Utf8Character decoded =
            DecodeUtf8({reinterpret_cast<const char*>(bytes.data() + at), bytes.size() - at});
        if (decoded.status == Utf8Character::Status::kIncomplete) {
          at = bytes.size();  // the table ends inside a character
          break;
        }
        // A byte that begins no character is dropped alone, so that a broken entry
        // cannot swallow the 0xFF that ends its glyph.
        if (decoded.status == Utf8Character::Status::kValid && !in_sequence) {
          characters[glyph].push_back(decoded.character);
        }
        at += decoded.length;
      }
    }
    return IndexByCp865(static_cast<int>(height), bytes.subspan(header_size, glyph_bytes), count,
                        characters);
  }
  return FontError{"not a PSF font"};
}

std::variant<BitmapFont, FontError> LoadPsfFont(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return FontError{path + ": " + kPackageHint};
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 16384> chunk{};
  int got = 0;
  // gzread returns 0 at the end of the data and a negative number on an error, so `got` still
  // tells the two apart after the loop.
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  if (got < 0) return FontError{path + ": unreadable font file"};
  auto parsed = ParsePsfFont(bytes);
  if (auto* error = std::get_if<FontError>(&parsed)) error->message = path + ": " + error->message;
  return parsed;
}

std::variant<ConsoleFonts, FontError> LoadConsoleFonts() {
  const std::string directory = kFontDirectory;
  auto small = LoadPsfFont(directory + "Uni2-VGA8.psf.gz");
  // The first failure is returned at once, so the larger font is not tried when the small one is
  // missing.
  if (auto* error = std::get_if<FontError>(&small)) return *error;
  auto large = LoadPsfFont(directory + "Uni2-VGA16.psf.gz");
  if (auto* error = std::get_if<FontError>(&large)) return *error;
  return ConsoleFonts{std::get<BitmapFont>(std::move(small)),
                      std::get<BitmapFont>(std::move(large))};
}

}  // namespace sonoflet
