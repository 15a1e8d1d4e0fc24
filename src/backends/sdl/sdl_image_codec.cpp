/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, all in memory. Decode reads the header first
 * and checks the size against the limits before SDL_image allocates or decodes anything, then
 * converts the result to RGBA32 and copies it out. Both encoders go through Encode, which lends
 * the pixels to an SDL surface and has SDL_image write to a stream that fills the result's bytes.
 * Failures come back as an error text in the result, with ok left unset.
 */
#include "backends/sdl/sdl_image_codec.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace cw {
namespace {

// An SDL stream that appends what is written to a byte vector, so the encoders write to memory.
struct VectorStream {
  // Borrowed: points at the bytes of the result being built in Encode.
  std::vector<std::uint8_t>* bytes;
  std::size_t position = 0;
};

VectorStream& StreamOf(SDL_RWops* context) {
  return *static_cast<VectorStream*>(context->hidden.unknown.data1);
}

// The SDL stream keeps the address of `stream`, which must therefore outlive it. Null when SDL
// cannot allocate.
SDL_RWops* OpenVectorStream(VectorStream& stream) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &stream;
  rw->size = [](SDL_RWops* context) -> Sint64 {
    return static_cast<Sint64>(StreamOf(context).bytes->size());
  };
  rw->seek = [](SDL_RWops* context, Sint64 offset, int whence) -> Sint64 {
    VectorStream& self = StreamOf(context);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(self.position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(self.bytes->size());
    const Sint64 target = base + offset;
    // Only a target before the start is refused. One past the end is allowed, and the next write
    // fills the gap with zeros.
    if (target < 0) return SDL_SetError("seek before start");
    self.position = static_cast<std::size_t>(target);
    return target;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* context, const void* data, size_t size, size_t count) -> size_t {
    VectorStream& self = StreamOf(context);
    const std::size_t length = size * count;
    // Grows only as far as needed, so a write after seeking back replaces bytes in place. With 10
    // bytes held and the position at 8, writing 4 makes the size 12.
    if (self.bytes->size() < self.position + length) self.bytes->resize(self.position + length);
    std::memcpy(self.bytes->data() + self.position, data, length);
    self.position += length;
    // SDL expects the number of items written here, not the number of bytes.
    return count;
  };
  rw->close = [](SDL_RWops* context) -> int {
    SDL_FreeRW(context);
    return 0;
  };
  return rw;
}

ImageEncodeResult Encode(const RgbaImage& image,
                         const std::function<int(SDL_Surface*, SDL_RWops*)>& save) {
  ImageEncodeResult result;
  if (!image.IsValid()) {
    result.error = "no picture to encode";
    return result;
  }
  // SDL only reads these pixels; the surface borrows them for the length of this call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    result.error = SDL_GetError();
    return result;
  }
  VectorStream stream{&result.bytes};
  SDL_RWops* rw = OpenVectorStream(stream);
  if (rw == nullptr) {
    SDL_FreeSurface(surface);
    result.error = SDL_GetError();
    return result;
  }
  // The save functions pass 0 for "free the stream", so it is still ours to free on the next line,
  // on success and failure alike.
  const int saved = save(surface, rw);
  SDL_FreeRW(rw);
  SDL_FreeSurface(surface);
  // An encoder that reports success but wrote nothing counts as failed, and a partly written
  // picture is dropped.
  if (saved != 0 || result.bytes.empty()) {
    result.bytes.clear();
    result.error = IMG_GetError();
    if (result.error.empty()) result.error = "could not encode the picture";
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

ImageDecodeResult SdlImageCodec::Decode(std::span<const std::uint8_t> bytes,
                                        const ImageLimits& limits) const {
  ImageDecodeResult result;
  const std::optional<ImageInfo> info = ReadImageInfo(bytes);
  if (!info) {
    result.error = "not a PNG or JPEG picture";
    return result;
  }
  // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int.
  const std::int64_t pixels = static_cast<std::int64_t>(info->width) * info->height;
  if (info->width > limits.maxWidth || info->height > limits.maxHeight ||
      pixels > limits.maxPixels) {
    result.error =
        "picture too large: " + std::to_string(info->width) + " x " + std::to_string(info->height);
    return result;
  }
  // SDL_RWFromConstMem takes the size as an int, so a larger one would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "picture file too large";
    return result;
  }

  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    result.error = SDL_GetError();
    return result;
  }
  // The 1 makes SDL_image close the stream, also when decoding fails, so no path below frees it.
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, info->format == ImageFormat::Png ? "PNG" : "JPG");
  if (decoded == nullptr) {
    result.error = IMG_GetError();
    return result;
  }
  // The limits were checked against the header's size, so a picture of any other size is refused.
  if (decoded->w != info->width || decoded->h != info->height) {
    SDL_FreeSurface(decoded);
    result.error = "decoded size differs from the header";
    return result;
  }
  // RGBA32 is red, green, blue, alpha in byte order on every platform, whatever layout the decoder
  // chose.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (rgba == nullptr) {
    result.error = SDL_GetError();
    return result;
  }

  RgbaImage& image = result.image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  if (SDL_LockSurface(rgba) != 0) {
    SDL_FreeSurface(rgba);
    // Width and height are already filled in, so the picture is reset to keep a failed result
    // empty.
    result.image = {};
    result.error = SDL_GetError();
    return result;
  }
  // Copied row by row into reserved room: a resize would first zero every byte, one at a time
  // in the page's size-optimised build.
  image.pixels.reserve(rowBytes * static_cast<std::size_t>(image.height));
  const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int row = 0; row < image.height; ++row) {
    // Steps by the surface's pitch, which may be larger than rowBytes; any padding is left out of
    // the copy.
    const std::uint8_t* from = source + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
    image.pixels.insert(image.pixels.end(), from, from + rowBytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  result.ok = true;
  return result;
}

ImageEncodeResult SdlImageCodec::EncodePng(const RgbaImage& image) const {
  return Encode(image,
                [](SDL_Surface* surface, SDL_RWops* rw) { return IMG_SavePNG_RW(surface, rw, 0); });
}

ImageEncodeResult SdlImageCodec::EncodeJpeg(const RgbaImage& image, int quality) const {
  // Out-of-range qualities are pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
  const int clamped = std::clamp(quality, 1, 100);
  return Encode(image, [clamped](SDL_Surface* surface, SDL_RWops* rw) {
    return IMG_SaveJPG_RW(surface, rw, 0, clamped);
  });
}

void SdlImageCodec::EndThread() const {
  // Frees only the calling thread's data, so a worker thread has to make this call itself, after
  // its last use of SDL.
  SDL_TLSCleanup();
}

}  // namespace cw
