#include <array>
#include <cstddef>

#include "services/image_codec.hpp"

namespace cw {
namespace {

std::uint32_t ReadBig32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 24) |
         (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 8) |
         static_cast<std::uint32_t>(bytes[at + 3]);
}

std::uint32_t ReadBig16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 8) | static_cast<std::uint32_t>(bytes[at + 1]);
}

std::optional<ImageInfo> ReadPng(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1A, '\n'};
  // Signature, then the first chunk, which must be IHDR: length 13, type, width, height.
  if (bytes.size() < 24) return std::nullopt;
  for (std::size_t i = 0; i < kSignature.size(); ++i) {
    if (bytes[i] != kSignature[i]) return std::nullopt;
  }
  if (ReadBig32(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
      bytes[15] != 'R') {
    return std::nullopt;
  }
  const std::uint32_t width = ReadBig32(bytes, 16);
  const std::uint32_t height = ReadBig32(bytes, 20);
  // PNG allows at most 2^31 - 1 in each direction.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
  return ImageInfo{ImageFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

bool IsFrameHeader(std::uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageInfo> ReadJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  // Each step moves forward by at least one byte, so the walk ends within the buffer.
  while (at < bytes.size()) {
    if (bytes[at] != 0xFF) return std::nullopt;
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return std::nullopt;
    const std::uint8_t marker = bytes[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    // End of image or start of scan before any frame header: no size to be had.
    if (marker == 0xD9 || marker == 0xDA || marker == 0xD8 || marker == 0x00) return std::nullopt;
    if (at + 2 > bytes.size()) return std::nullopt;
    const std::uint32_t length = ReadBig16(bytes, at);
    if (length < 2 || at + length > bytes.size()) return std::nullopt;
    if (IsFrameHeader(marker)) {
      // Length, precision, height, width, ...
      if (length < 8) return std::nullopt;
      const std::uint32_t height = ReadBig16(bytes, at + 3);
      const std::uint32_t width = ReadBig16(bytes, at + 5);
      // A height of 0 defers it to a later DNL segment, which only decoding finds.
      if (width == 0 || height == 0) return std::nullopt;
      return ImageInfo{ImageFormat::Jpeg, static_cast<int>(width), static_cast<int>(height)};
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageInfo> ReadImageInfo(std::span<const std::uint8_t> bytes) {
  if (std::optional<ImageInfo> png = ReadPng(bytes)) return png;
  return ReadJpeg(bytes);
}

}  // namespace cw
