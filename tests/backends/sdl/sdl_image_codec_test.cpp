/*
 * Encodes generated pictures with the SDL image codec and reads them back, expecting exact pixels
 * from PNG and close colours with full opacity from JPEG. Inputs are built in memory, so the tests
 * need no picture files. The damage and size tests start from a valid PNG and then cut it or
 * rewrite its header bytes, which ties them to the PNG byte layout. A failed decode must leave no
 * pixels behind, and a failed encode no bytes.
 */
#include "backends/sdl/sdl_image_codec.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace cw {
namespace {

// A picture with a distinct colour in each quarter and a half-transparent bottom half, so a
// flipped, swapped or shifted decode shows.
RgbaImage Quarters(int width, int height) {
  RgbaImage image{width, height, {}};
  image.pixels.reserve(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer halves make odd sizes uneven: at 37 x 21 the left part has 18 columns and the
      // right 19, and the bottom starts at row 10.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      image.pixels.push_back(right ? 250 : 10);
      image.pixels.push_back(bottom ? 240 : 20);
      image.pixels.push_back(right == bottom ? 200 : 60);
      image.pixels.push_back(bottom ? 128 : 255);
    }
  }
  return image;
}

// Pixels are packed by row, four bytes each: in a 64 wide picture, channel 1 of (8, 8) is at (8 *
// 64 + 8) * 4 + 1 = 2081. There is no bounds check, so the caller must keep x and y inside the
// picture.
std::uint8_t At(const RgbaImage& image, int x, int y, int channel) {
  return image.pixels[static_cast<std::size_t>((y * image.width + x) * 4 + channel)];
}

class SdlImageCodecTest : public ::testing::Test {
 protected:
  SdlImageCodec _codec;
};

TEST_F(SdlImageCodecTest, PngRoundTripIsExact) {
  const RgbaImage original = Quarters(37, 21);
  const ImageEncodeResult encoded = _codec.EncodePng(original);
  ASSERT_TRUE(encoded.ok) << encoded.error;

  const std::optional<ImageInfo> info = _codec.ReadInfo(encoded.bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, ImageFormat::Png);
  EXPECT_EQ(info->width, 37);
  EXPECT_EQ(info->height, 21);

  const ImageDecodeResult decoded = _codec.Decode(encoded.bytes);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(decoded.image.width, 37);
  EXPECT_EQ(decoded.image.height, 21);
  // Comparing the whole buffer covers alpha too: a decode that multiplied colours by alpha would
  // turn the 250 in the bottom half into about 125.
  EXPECT_EQ(decoded.image.pixels, original.pixels);
}

TEST_F(SdlImageCodecTest, JpegRoundTripKeepsColoursAndDropsAlpha) {
  const RgbaImage original = Quarters(64, 48);
  const ImageEncodeResult encoded = _codec.EncodeJpeg(original, 95);
  ASSERT_TRUE(encoded.ok) << encoded.error;

  const std::optional<ImageInfo> info = _codec.ReadInfo(encoded.bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, ImageFormat::Jpeg);
  EXPECT_EQ(info->width, 64);
  EXPECT_EQ(info->height, 48);

  const ImageDecodeResult decoded = _codec.Decode(encoded.bytes);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  // The size has to stop the test here, because At indexes with the decoded width and a wrong size
  // could read outside the pixels.
  ASSERT_EQ(decoded.image.width, 64);
  ASSERT_EQ(decoded.image.height, 48);
  // Away from the edges between quarters, where compression blurs.
  for (const auto& [x, y] : {std::pair{8, 8}, std::pair{56, 8}, std::pair{8, 40}, {56, 40}}) {
    // The seams are at x 32 and y 24, so each sample is at least 16 pixels from both. Alpha is
    // left out because the original has 128 in the bottom half while the decoded picture must have
    // 255.
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(At(decoded.image, x, y, channel), At(original, x, y, channel), 12)
          << x << "," << y << " channel " << channel;
    }
    EXPECT_EQ(At(decoded.image, x, y, 3), 255);
  }
}

TEST_F(SdlImageCodecTest, NonPictureIsRejected) {
  const std::string html = "<html><body>Service unavailable</body></html>";
  const std::vector<std::uint8_t> bytes(html.begin(), html.end());
  EXPECT_FALSE(_codec.ReadInfo(bytes));
  const ImageDecodeResult decoded = _codec.Decode(bytes);
  EXPECT_FALSE(decoded.ok);
  EXPECT_FALSE(decoded.error.empty());
  EXPECT_TRUE(decoded.image.pixels.empty());
}

TEST_F(SdlImageCodecTest, DamagedBodyAfterAGoodHeaderFailsCleanly) {
  ImageEncodeResult encoded = _codec.EncodePng(Quarters(16, 16));
  ASSERT_TRUE(encoded.ok);
  // The signature and IHDR chunk take 33 bytes, so 7 bytes of the next chunk remain, too few even
  // for its length and type.
  encoded.bytes.resize(40);  // header intact, pixel data gone
  const ImageDecodeResult decoded = _codec.Decode(encoded.bytes);
  EXPECT_FALSE(decoded.ok);
  EXPECT_TRUE(decoded.image.pixels.empty());
}

TEST_F(SdlImageCodecTest, OversizedPictureIsRejectedFromItsHeader) {
  const ImageEncodeResult encoded = _codec.EncodePng(Quarters(40, 30));
  ASSERT_TRUE(encoded.ok);
  struct Case {
    const char* name;
    ImageLimits limits;
    bool ok;
  };
  // The picture has 40 x 30 = 1200 pixels. Limits are inclusive, and each failing case goes past
  // just one of them, by one column, one row or one pixel.
  const Case cases[] = {
      {"at every limit", {40, 30, 1200}, true},
      {"too wide", {39, 30, 1'000'000}, false},
      {"too tall", {40, 29, 1'000'000}, false},
      {"too many pixels", {4096, 4096, 1199}, false},
  };
  for (const Case& c : cases) {
    const ImageDecodeResult decoded = _codec.Decode(encoded.bytes, c.limits);
    EXPECT_EQ(decoded.ok, c.ok) << c.name << ": " << decoded.error;
  }

  // A header announcing 30000 x 30000 with nothing behind it: refused by size, so the decoder,
  // which would fail on the missing data with its own message, never ran.
  std::vector<std::uint8_t> claim(encoded.bytes.begin(), encoded.bytes.begin() + 33);
  // PNG keeps width at offset 16 and height at 20, each as four big-endian bytes, and 0x7530 is
  // 30000. The header checksum is left as it was, so the size must be judged without relying on
  // it.
  for (const int at : {16, 20}) {
    claim[at] = 0;
    claim[at + 1] = 0;
    claim[at + 2] = 0x75;
    claim[at + 3] = 0x30;
  }
  const ImageDecodeResult decoded = _codec.Decode(claim);
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(decoded.error, "picture too large: 30000 x 30000");
}

TEST_F(SdlImageCodecTest, EncodingNothingFails) {
  // A 4 x 4 picture needs 64 bytes and this one has 10, so an encoder that went by the dimensions
  // alone would read past the buffer.
  RgbaImage broken{4, 4, std::vector<std::uint8_t>(10, 0)};
  for (const RgbaImage& image : {RgbaImage{}, broken}) {
    const ImageEncodeResult png = _codec.EncodePng(image);
    const ImageEncodeResult jpeg = _codec.EncodeJpeg(image);
    EXPECT_FALSE(png.ok);
    EXPECT_FALSE(jpeg.ok);
    EXPECT_TRUE(png.bytes.empty());
  }
}

}  // namespace
}  // namespace cw
