#pragma once

#include "services/image_codec.hpp"

namespace cw {

// PNG and JPEG through SDL_image, from and to memory. Decoding picks the decoder from the header
// it has already checked, so no other format's decoder ever sees outside bytes.
class SdlImageCodec final : public IImageCodec {
 public:
  using IImageCodec::Decode;
  using IImageCodec::EncodeJpeg;
  [[nodiscard]] ImageDecodeResult Decode(std::span<const std::uint8_t> bytes,
                                         const ImageLimits& limits) const override;
  [[nodiscard]] ImageEncodeResult EncodePng(const RgbaImage& image) const override;
  [[nodiscard]] ImageEncodeResult EncodeJpeg(const RgbaImage& image, int quality) const override;
  // SDL keeps its error text per thread, and frees it only for threads it started itself.
  void EndThread() const override;
};

}  // namespace cw
