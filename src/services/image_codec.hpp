#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/rgba_image.hpp"

namespace cw {

enum class ImageFormat { Png, Jpeg };

// What a picture's header says, read without decoding it.
struct ImageInfo {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
};

// The largest picture worth decoding. Checked against the header, before any pixel is decoded,
// so a small file announcing a huge picture costs nothing.
struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  std::int64_t maxPixels = 2048 * 2048;
};

struct ImageEncodeResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

// Reads the size of a PNG (from its IHDR chunk) or a JPEG (from its first frame header) without
// decoding; nothing for anything else, for a truncated header or for a zero size.
[[nodiscard]] std::optional<ImageInfo> ReadImageInfo(std::span<const std::uint8_t> bytes);

// Picture decoding and encoding. Decode accepts only PNG and JPEG within the limits.
class IImageCodec {
 public:
  virtual ~IImageCodec() = default;

  [[nodiscard]] virtual std::optional<ImageInfo> ReadInfo(
      std::span<const std::uint8_t> bytes) const {
    return ReadImageInfo(bytes);
  }
  [[nodiscard]] virtual ImageDecodeResult Decode(std::span<const std::uint8_t> bytes,
                                                 const ImageLimits& limits) const = 0;
  [[nodiscard]] ImageDecodeResult Decode(std::span<const std::uint8_t> bytes) const {
    return Decode(bytes, ImageLimits{});
  }
  [[nodiscard]] virtual ImageEncodeResult EncodePng(const RgbaImage& image) const = 0;
  // Alpha is dropped: JPEG has none. Quality from 1 to 100.
  [[nodiscard]] virtual ImageEncodeResult EncodeJpeg(const RgbaImage& image, int quality) const = 0;
  [[nodiscard]] ImageEncodeResult EncodeJpeg(const RgbaImage& image) const {
    return EncodeJpeg(image, 90);
  }
  // Called by a worker thread that used this codec, just before the thread ends, so a backend
  // can free what it keeps per thread (an error text, say).
  virtual void EndThread() const {}
};

}  // namespace cw
