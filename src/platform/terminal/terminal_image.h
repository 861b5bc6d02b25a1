#pragma once
// The graphics screen as an image, for terminals that draw pixels: the kitty graphics
// protocol, or sixel. Pure: the bytes to write, and where the image fits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/frontend/render.h"
#include "platform/terminal/terminal_replies.h"

namespace sonoflet::terminal {

enum class ImageProtocol { kNone, kKitty, kSixel };

struct ImagePlacement {
  int scale = 1;    // whole-number enlargement of the screen's pixels
  int columns = 0;  // the cells the image covers, from the top left
  int rows = 0;
  bool operator==(const ImagePlacement&) const = default;
};

// The largest whole scale (at most 8) at which an image of `width` x `height` pixels
// covers the terminal's cells and leaves its last row free (a sixel image that reaches
// the last row scrolls the screen; the row holds notes), or nothing when the image
// does not fit at its own size.
std::optional<ImagePlacement> PlaceImage(int width, int height, int columns, int rows,
                                         CellSizePixels cell);

// Each pixel as a `scale` x `scale` block.
IndexedImage Enlarged(const IndexedImage& image, int scale);

// The image as a sixel string (DCS ... ST) at the cursor, in its own 16 colour
// registers set to the VGA colours, one pixel a pixel.
std::string SixelOf(const IndexedImage& image);

// The kitty graphics commands that show a PNG at the cursor: transmitted in chunks,
// no reply asked for, the cursor left where it is.
std::string KittyImageOf(std::span<const uint8_t> png);
// Deletes every image the program has shown, and frees its data.
std::string KittyDeleteImages();

std::string Base64(std::span<const uint8_t> bytes);

}  // namespace sonoflet::terminal
