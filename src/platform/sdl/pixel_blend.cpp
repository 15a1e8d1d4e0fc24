#include "platform/sdl/pixel_blend.hpp"

#include <algorithm>
#include <cstdint>

namespace cw {
namespace {

// RGBA32 keeps the bytes R, G, B, A in memory order; read as a little-endian word alpha is the
// top byte, and red and blue (the 0x00ff00ff lanes) can be blended together, green apart.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "pixel words assume a little-endian machine");

constexpr std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
  return a * b / 255;
}

std::uint32_t* Row(SDL_Surface* surface, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
}
const std::uint32_t* Row(const SDL_Surface* surface, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// SDL's per-pixel alpha blend of one word over another (its blit for equal formats).
inline std::uint32_t BlendOver(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t alpha = s >> 24;
  std::uint32_t rb = d & 0x00ff00ffu;
  rb = (rb + (((s & 0x00ff00ffu) - rb) * alpha >> 8)) & 0x00ff00ffu;
  std::uint32_t g = d & 0x0000ff00u;
  g = (g + (((s & 0x0000ff00u) - g) * alpha >> 8)) & 0x0000ff00u;
  const std::uint32_t a = alpha + ((d >> 24) * (alpha ^ 0xffu) >> 8);
  return rb | g | (a << 24);
}

}  // namespace

void FillPixels(SDL_Surface* target, SDL_Rect area, SDL_Color color) {
  const SDL_Rect whole{0, 0, target->w, target->h};
  if (SDL_IntersectRect(&area, &whole, &area) == SDL_FALSE) return;
  if (color.a == 255) {
    const std::uint32_t word = std::uint32_t{color.r} | std::uint32_t{color.g} << 8 |
                               std::uint32_t{color.b} << 16 | 0xff000000u;
    for (int y = area.y; y < area.y + area.h; ++y) {
      std::uint32_t* row = Row(target, y) + area.x;
      std::fill(row, row + area.w, word);
    }
    return;
  }
  // As SDL blends a fill: the colour premultiplied, then added to the rest of each channel.
  const std::uint32_t a = color.a;
  const std::uint32_t rest = 255 - a;
  const std::uint32_t r = Mul255(color.r, a);
  const std::uint32_t g = Mul255(color.g, a);
  const std::uint32_t b = Mul255(color.b, a);
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(Row(target, y) + area.x);
    for (int x = 0; x < area.w; ++x, bytes += 4) {
      bytes[0] = static_cast<std::uint8_t>(Mul255(rest, bytes[0]) + r);
      bytes[1] = static_cast<std::uint8_t>(Mul255(rest, bytes[1]) + g);
      bytes[2] = static_cast<std::uint8_t>(Mul255(rest, bytes[2]) + b);
      bytes[3] = static_cast<std::uint8_t>(Mul255(rest, bytes[3]) + a);
    }
  }
}

void BlendPixels(const SDL_Surface* source, int fromX, int fromY, SDL_Surface* target,
                 const SDL_Rect& to, SDL_Color tint) {
  const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  for (int y = 0; y < to.h; ++y) {
    const std::uint32_t* from = Row(source, fromY + y) + fromX;
    std::uint32_t* into = Row(target, to.y + y) + to.x;
    for (int x = 0; x < to.w; ++x) {
      std::uint32_t s = from[x];
      if (!plain) {
        s = Mul255(s & 0xffu, tint.r) | Mul255(s >> 8 & 0xffu, tint.g) << 8 |
            Mul255(s >> 16 & 0xffu, tint.b) << 16 | Mul255(s >> 24, tint.a) << 24;
      }
      const std::uint32_t alpha = s >> 24;
      if (alpha == 255) {
        into[x] = s;
      } else if (alpha != 0) {
        into[x] = BlendOver(s, into[x]);
      }
    }
  }
}

}  // namespace cw
