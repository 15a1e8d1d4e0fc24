#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/sdl_image_codec.hpp"

namespace cw::test {

// A PNG of one grey level, `width` x `height` pixels, for the picture paths' tests.
inline std::vector<std::uint8_t> PlainPng(int width, int height, std::uint8_t level = 200) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, level);
  const ImageEncodeResult encoded = SdlImageCodec().EncodePng(image);
  EXPECT_TRUE(encoded.ok) << encoded.error;
  return encoded.bytes;
}

}  // namespace cw::test
