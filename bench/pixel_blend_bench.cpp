// The off-screen picture's fills and copies: straight onto the surface against SDL's software
// renderer, over a phone-sized picture (640 x 1136).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "backends/sdl/pixel_blend.hpp"

namespace {

// Both benchmarks draw on a target of this size: 640 x 1136 is 727,040 pixels, the amount one full
// fill counts as items.
constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// RGBA32 names a byte order, so a pixel's bytes are red, green, blue, alpha on any machine, which
// CardPicture relies on. The caller frees the surface.
SDL_Surface* NewSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// A card-like picture: opaque inside, transparent corners, a soft edge.
SDL_Surface* CardPicture(int w, int h) {
  SDL_Surface* card = NewSurface(w, h);
  auto* pixels = static_cast<std::uint8_t*>(card->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by the pitch, which may be larger than w * 4.
      std::uint8_t* p = pixels + y * card->pitch + x * 4;
      const bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = 200;
      // The corner test comes first because pixel (0, 0) is also an edge. At 30 x 42 this gives 36
      // clear, 120 half-clear and 1,104 opaque pixels, so a copy meets all three alpha cases.
      p[3] = corner ? 0 : edge ? 128 : 255;
    }
  }
  return card;
}

void FillTranslucent(benchmark::State& state) {
  SDL_Surface* target = NewSurface(kWidth, kHeight);
  const bool direct = state.range(0) != 0;
  // A null renderer marks the direct run from here on.
  SDL_Renderer* renderer = direct ? nullptr : SDL_CreateSoftwareRenderer(target);
  // A renderer's default draw mode overwrites; without blending the two runs would not do the same
  // work.
  if (renderer != nullptr) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  const SDL_Rect whole{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    if (direct) {
      cw::FillPixels(target, whole, {255, 0, 0, 128});
    } else {
      SDL_SetRenderDrawColor(renderer, 255, 0, 0, 128);
      SDL_RenderFillRect(renderer, &whole);
    }
    benchmark::DoNotOptimize(target->pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // The renderer draws into the surface, so it goes first.
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(FillTranslucent)->ArgName("direct")->Arg(0)->Arg(1);

// Every card of a 50-hand grid, plain (0) or tinted grey (1).
void CopyCards(benchmark::State& state) {
  SDL_Surface* target = NewSurface(kWidth, kHeight);
  SDL_Surface* card = CardPicture(30, 42);
  const bool direct = state.range(0) != 0;
  const bool tinted = state.range(1) != 0;
  // The tint multiplies each channel: white leaves it as it is, while 128 turns a blue of 200 into
  // about 100.
  const SDL_Color tint = tinted ? SDL_Color{128, 128, 128, 255} : SDL_Color{255, 255, 255, 255};
  SDL_Renderer* renderer = direct ? nullptr : SDL_CreateSoftwareRenderer(target);
  SDL_Texture* texture =
      renderer != nullptr ? SDL_CreateTextureFromSurface(renderer, card) : nullptr;
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  }
  const SDL_Rect from{0, 0, 30, 42};
  for (auto _ : state) {
    for (int i = 0; i < 245; ++i) {
      // Twenty cards to a row with gaps, all inside the target: the last, i = 244, lands at (124,
      // 528), and the rightmost column ends at x = 619. Nothing is clipped or overlaps.
      const SDL_Rect to{(i % 20) * 31, (i / 20) * 44, 30, 42};
      if (direct) {
        cw::BlendPixels(card, 0, 0, target, to, tint);
      } else {
        SDL_RenderCopy(renderer, texture, &from, &to);
      }
    }
    benchmark::DoNotOptimize(target->pixels);
  }
  state.SetItemsProcessed(state.iterations() * 245 * 30 * 42);
  // Destroying a renderer also destroys its textures, so the texture has to be freed before it.
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(card);
  SDL_FreeSurface(target);
}
BENCHMARK(CopyCards)->ArgNames({"direct", "tinted"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
