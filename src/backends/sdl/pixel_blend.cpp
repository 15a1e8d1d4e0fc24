#include "backends/sdl/pixel_blend.hpp"

#include <algorithm>
#include <cstdint>

// On x86 the row loops are also built for AVX2 and picked at run time; elsewhere (ARM, the
// browser's WebAssembly) the compiler's own vectorisation is all there is. ThreadSanitizer's
// runtime is not up yet when the loader runs the clones' resolvers, so its builds take one loop.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CW_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define CW_THREAD_SANITIZER 1
#endif
#if (defined(__x86_64__) || defined(__i386__)) && !defined(CW_THREAD_SANITIZER)
#define CW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CW_VECTOR_CLONES
#endif

namespace cw {
namespace {

// RGBA32 keeps the bytes R, G, B, A in memory order; read as a little-endian word alpha is the
// top byte, and red and blue (the 0x00ff00ff lanes) can be blended together, green apart.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "pixel words assume a little-endian machine");

constexpr std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
  return a * b / 255;
}

// x / 255 in each of the two 16-bit lanes of a word, each lane at most 255 x 255: exact, and
// without a division, so the loops vectorise.
constexpr std::uint32_t Lanes255(std::uint32_t x) {
  return (x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8 & 0x00ff00ffu;
}
static_assert(Lanes255(65025u << 16 | 65025u) == (255u << 16 | 255u));
static_assert(Lanes255(254u << 16 | 254u) == 0 && Lanes255(255u << 16 | 510u) == (1u << 16 | 2u));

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

// One row of a translucent fill: the rest of each channel plus the premultiplied colour.
CW_VECTOR_CLONES void FillRow(std::uint32_t* row, int width, std::uint32_t rest, std::uint32_t rb,
                              std::uint32_t ga) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t d = row[x];
    const std::uint32_t newRb = Lanes255((d & 0x00ff00ffu) * rest) + rb;
    const std::uint32_t newGa = Lanes255((d >> 8 & 0x00ff00ffu) * rest) + ga;
    row[x] = newRb | newGa << 8;
  }
}

// One row of a shadow: the shade by the source's alpha, the rest of the target by the remainder.
CW_VECTOR_CLONES void ShadeRow(const std::uint32_t* from, std::uint32_t* into, int width,
                               SDL_Color shade) {
  const std::uint32_t rb = std::uint32_t{shade.r} | std::uint32_t{shade.b} << 16;
  const std::uint32_t g1 = std::uint32_t{shade.g} | 255u << 16;  // the alpha lane takes a itself
  const std::uint32_t strength = shade.a;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t a = Lanes255((from[x] >> 24) * strength);
    const std::uint32_t rest = 255 - a;
    const std::uint32_t d = into[x];
    const std::uint32_t newRb = Lanes255(rb * a) + Lanes255((d & 0x00ff00ffu) * rest);
    const std::uint32_t newGa = Lanes255(g1 * a) + Lanes255((d >> 8 & 0x00ff00ffu) * rest);
    into[x] = newRb | newGa << 8;
  }
}

}  // namespace

namespace {

constexpr std::uint32_t Word(SDL_Color c) {
  return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 |
         std::uint32_t{c.a} << 24;
}

}  // namespace

void SetPixels(SDL_Surface* target, SDL_Color color) {
  const std::uint32_t word = Word(color);
  for (int y = 0; y < target->h; ++y) {
    std::uint32_t* row = Row(target, y);
    std::fill(row, row + target->w, word);
  }
}

void FillPixels(SDL_Surface* target, SDL_Rect area, SDL_Color color) {
  const SDL_Rect whole{0, 0, target->w, target->h};
  if (SDL_IntersectRect(&area, &whole, &area) == SDL_FALSE) return;
  if (color.a == 255) {
    const std::uint32_t word = Word(color);
    for (int y = area.y; y < area.y + area.h; ++y) {
      std::uint32_t* row = Row(target, y) + area.x;
      std::fill(row, row + area.w, word);
    }
    return;
  }
  // As SDL blends a fill: the colour premultiplied, then added to the rest of each channel
  // (red and blue in one word's lanes, green and alpha in another's).
  const std::uint32_t a = color.a;
  const std::uint32_t rest = 255 - a;
  const std::uint32_t rb = Mul255(color.r, a) | Mul255(color.b, a) << 16;
  const std::uint32_t ga = Mul255(color.g, a) | a << 16;
  for (int y = area.y; y < area.y + area.h; ++y)
    FillRow(Row(target, y) + area.x, area.w, rest, rb, ga);
}

namespace {

// One row of a copy; without control flow in the loop, so it vectorises. Inlined into each of
// the two clone sets below, which clang allows on plain functions only, not on templates.
template <bool kTinted>
[[gnu::always_inline]] inline void BlendRowBody(const std::uint32_t* from, std::uint32_t* into,
                                                int width, SDL_Color tint) {
  const std::uint32_t tr = tint.r;
  const std::uint32_t tg = tint.g;
  const std::uint32_t tb = tint.b;
  const std::uint32_t ta = tint.a;
  for (int x = 0; x < width; ++x) {
    std::uint32_t s = from[x];
    if constexpr (kTinted) {
      const std::uint32_t rb = Lanes255((s & 0xffu) * tr | (s >> 16 & 0xffu) * tb << 16);
      const std::uint32_t ga = Lanes255((s >> 8 & 0xffu) * tg | (s >> 24) * ta << 16);
      s = rb | ga << 8;
    }
    const std::uint32_t d = into[x];
    const std::uint32_t alpha = s >> 24;
    // SDL's blit keeps an opaque pixel as it is and leaves the target under a clear one.
    const std::uint32_t blended = BlendOver(s, d);
    into[x] = alpha == 255 ? s : alpha == 0 ? d : blended;
  }
}

// Best with the 32-bit multiplies of AVX2, chosen at run time where the processor has them.
CW_VECTOR_CLONES void CopyRow(const std::uint32_t* from, std::uint32_t* into, int width,
                              SDL_Color tint) {
  BlendRowBody<false>(from, into, width, tint);
}

CW_VECTOR_CLONES void TintRow(const std::uint32_t* from, std::uint32_t* into, int width,
                              SDL_Color tint) {
  BlendRowBody<true>(from, into, width, tint);
}

}  // namespace

void ShadePixels(const SDL_Surface* source, const SDL_Rect& part, SDL_Color shade,
                 SDL_Surface* target, int x, int y) {
  const int x0 = std::max(0, x + part.x);
  const int y0 = std::max(0, y + part.y);
  const int x1 = std::min(target->w, x + part.x + part.w);
  const int y1 = std::min(target->h, y + part.y + part.h);
  if (x1 <= x0) return;
  for (int ty = y0; ty < y1; ++ty)
    ShadeRow(Row(source, ty - y) + (x0 - x), Row(target, ty) + x0, x1 - x0, shade);
}

void BlendPixels(const SDL_Surface* source, int fromX, int fromY, SDL_Surface* target,
                 const SDL_Rect& to, SDL_Color tint) {
  const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  const int width = to.w;
  const int height = to.h;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = Row(source, fromY + y) + fromX;
    std::uint32_t* into = Row(target, to.y + y) + to.x;
    if (plain) {
      CopyRow(from, into, width, tint);
    } else {
      TintRow(from, into, width, tint);
    }
  }
}

}  // namespace cw
