/*
 * Decodes a PNG file through libpng's simplified interface into one packed integer per pixel.
 */
#include "support/png_reader.h"

#include <png.h>

namespace sonoflet::testing {

RgbImage ReadPng(const std::string& path) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return image;
  // The size is set only after decoding has succeeded, so a file that breaks off midway also gives
  // an empty image.
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Bytes 12 34 56 in hexadecimal become 0x123456.
    image.pixels.push_back((uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
  }
  return image;
}

}  // namespace sonoflet::testing
