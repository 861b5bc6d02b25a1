#pragma once
// Reads a PNG written by the program back as RGB pixels, for screenshot tests.

#include <cstdint>
#include <string>
#include <vector>

namespace sonoflet::testing {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

  uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// An empty image when the file is not a readable PNG.
RgbImage ReadPng(const std::string& path);

}  // namespace sonoflet::testing
