/*
 * Builds PNG and JPEG headers byte by byte in memory and checks the format and size that
 * ReadImageInfo finds in them. The append helpers write numbers high byte first, and the two
 * header builders stand on them. The rejection test starts from the same builders, then cuts,
 * renames or reorders parts, so a refusal comes from that one change. No pixel data is needed,
 * since the size is in the header.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/image_codec.hpp"

namespace cw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 700 is 0x02BC and goes in as 02 BC. Bits above the low 16 are dropped.
void Append16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

void Append32(Bytes& bytes, std::uint32_t value) {
  Append16(bytes, value >> 16);
  Append16(bytes, value & 0xFFFF);
}

Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Append32(bytes, 13);
  for (char c : std::string("IHDR")) bytes.push_back(static_cast<std::uint8_t>(c));
  Append32(bytes, width);
  Append32(bytes, height);
  // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace. These five bytes
  // and the two four-byte sizes make up the 13 declared above.
  for (int b : {8, 6, 0, 0, 0}) bytes.push_back(static_cast<std::uint8_t>(b));
  Append32(bytes, 0);  // CRC, not checked by the header reader
  return bytes;
}

void AppendSegment(Bytes& bytes, std::uint8_t marker, const Bytes& payload) {
  bytes.push_back(0xFF);
  bytes.push_back(marker);
  // The length counts its own two bytes but not the marker: a 14-byte payload is stored as 16.
  Append16(bytes, static_cast<std::uint32_t>(payload.size() + 2));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
}

// JPEG puts the height before the width. A reader that swapped them would fail on the 640 by 1136
// case.
Bytes FrameHeader(std::uint32_t width, std::uint32_t height) {
  Bytes payload{8};
  Append16(payload, height);
  Append16(payload, width);
  for (int b : {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1})
    payload.push_back(static_cast<std::uint8_t>(b));
  return payload;
}

// Start of image, an APP0 segment, a quantisation table, then the given frame header marker.
Bytes JpegHeader(std::uint8_t frameMarker, std::uint32_t width, std::uint32_t height) {
  Bytes bytes{0xFF, 0xD8};
  AppendSegment(bytes, 0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  AppendSegment(bytes, 0xDB, Bytes(65, 1));
  // Fill bytes before a marker are allowed.
  bytes.push_back(0xFF);
  AppendSegment(bytes, 0xC4, Bytes(20, 0));  // a Huffman table shares the frame marker range
  AppendSegment(bytes, frameMarker, FrameHeader(width, height));
  AppendSegment(bytes, 0xDA, Bytes(10, 0));
  return bytes;
}

TEST(ImageInfoTest, ReadsPngSizeFromIhdr) {
  const std::optional<ImageInfo> info = ReadImageInfo(PngHeader(700, 300));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, ImageFormat::Png);
  EXPECT_EQ(info->width, 700);
  EXPECT_EQ(info->height, 300);
}

TEST(ImageInfoTest, ReadsJpegSizeFromBaselineAndProgressiveFrames) {
  for (const std::uint8_t marker : {std::uint8_t{0xC0}, std::uint8_t{0xC2}}) {
    const std::optional<ImageInfo> info = ReadImageInfo(JpegHeader(marker, 640, 1136));
    // Printed as an int, because a uint8_t would be streamed as a character.
    ASSERT_TRUE(info) << int{marker};
    EXPECT_EQ(info->format, ImageFormat::Jpeg);
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->height, 1136);
  }
}

TEST(ImageInfoTest, RejectsWhatHasNoReadableSize) {
  Bytes truncatedPng = PngHeader(10, 10);
  // Twenty bytes keep the width (16 to 19) and lose the height (20 to 23).
  truncatedPng.resize(20);
  Bytes wrongFirstChunk = PngHeader(10, 10);
  // The chunk type is at offset 12, after the 8-byte signature and the 4-byte length.
  wrongFirstChunk[12] = 'I';
  wrongFirstChunk[13] = 'D';
  wrongFirstChunk[14] = 'A';
  wrongFirstChunk[15] = 'T';
  Bytes truncatedJpeg = JpegHeader(0xC0, 10, 10);
  // The scan segment takes 14 bytes and the frame segment 19, so cutting 30 leaves three bytes of
  // the frame: its marker and half of its length.
  truncatedJpeg.resize(truncatedJpeg.size() - 30);
  Bytes scanFirst{0xFF, 0xD8};
  AppendSegment(scanFirst, 0xDA, Bytes(10, 0));
  AppendSegment(scanFirst, 0xC0, FrameHeader(10, 10));
  Bytes segmentPastEnd{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF};
  Bytes onlyFill{0xFF, 0xD8, 0xFF, 0xFF, 0xFF};
  const std::string text = "<html>not a picture</html>";

  const std::vector<std::pair<const char*, Bytes>> cases{
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"png zero width", PngHeader(0, 10)},
      {"png width past 2^31", PngHeader(0x80000000u, 10)},
      {"png truncated", truncatedPng},
      {"png without IHDR first", wrongFirstChunk},
      {"jpeg zero height", JpegHeader(0xC0, 10, 0)},
      {"jpeg truncated before the frame", truncatedJpeg},
      {"jpeg scan before frame", scanFirst},
      {"jpeg segment past the end", segmentPastEnd},
      {"jpeg only fill bytes", onlyFill},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(ReadImageInfo(bytes)) << name;
}

}  // namespace
}  // namespace cw
