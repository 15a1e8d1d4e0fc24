#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cw {

// Pixels as bytes R, G, B, A, rows from the top, no padding: width * height * 4 bytes.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool IsValid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
};

struct ImageDecodeResult {
  bool ok = false;
  RgbaImage image;
  std::string error;
};

}  // namespace cw
