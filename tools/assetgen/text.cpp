/*
 * Turns a line of UTF-8 into alpha masks with SDL_ttf and places them by their visible ink. Fonts
 * opens a face at a size on first request and keeps the handle; RenderText draws through it,
 * copies the alpha out of the SDL surfaces and measures the ink, and CentreText shifts ink and
 * masks together. FitSize searches sizes through the same cache. The outline width lives in the
 * shared handle, so RenderText puts it back to 0. TTF_Init must come before the first font opens,
 * and TTF_Quit after the Fonts object is gone.
 */
#include "text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

namespace cw::assetgen {

namespace {

const char* PathOf(Face face) {
  switch (face) {
    case Face::Bold:
      return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
    case Face::Condensed:
      return "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf";
    case Face::Symbols:
      break;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// Reads the alpha of an SDL_ttf rendering into a mask at (x0, y0).
Mask FromSurface(SDL_Surface* s, int x0, int y0) {
  Mask m;
  m.x0 = x0;
  m.y0 = y0;
  if (s == nullptr) return m;
  // RGBA32 fixes the byte order in memory, so alpha is byte 3 on either endianness. Rows step by
  // pitch, which can exceed four bytes per pixel times the width.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (conv == nullptr) return m;
  m.w = conv->w;
  m.h = conv->h;
  m.a.resize(static_cast<size_t>(m.w * m.h));
  const auto* bytes = static_cast<const unsigned char*>(conv->pixels);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      m.a[static_cast<size_t>(y * m.w + x)] =
          static_cast<float>(bytes[y * conv->pitch + x * 4 + 3]) / 255.0f;
  SDL_FreeSurface(conv);
  return m;
}

// Resamples a mask horizontally about x = 0 of its frame.
Mask SqueezeX(const Mask& m, float k) {
  Mask out;
  out.x0 = static_cast<int>(std::floor(static_cast<float>(m.x0) * k));
  out.y0 = m.y0;
  out.w = static_cast<int>(std::ceil(static_cast<float>(m.w) * k)) + 2;
  out.h = m.h;
  out.a.assign(static_cast<size_t>(out.w * out.h), 0.0f);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      // Box filter over the source span of this pixel.
      const float s0 = (static_cast<float>(out.x0 + x)) / k - static_cast<float>(m.x0);
      const float s1 = s0 + 1.0f / k;
      float acc = 0;
      for (int i = std::max(0, static_cast<int>(std::floor(s0)));
           i < std::min(m.w, static_cast<int>(std::ceil(s1))); ++i) {
        // Overlap of source pixel i with the span. At k = 0.8 and m.x0 = 0, output pixel 1 spans
        // 1.25 to 2.5: the weights 0.75 and 0.5 add up to 1 / k, so multiplying by k below gives
        // an average.
        const float wgt =
            std::min(s1, static_cast<float>(i + 1)) - std::max(s0, static_cast<float>(i));
        acc += m.a[static_cast<size_t>(y * m.w + i)] * wgt;
      }
      out.a[static_cast<size_t>(y * out.w + x)] = std::clamp(acc * k, 0.0f, 1.0f);
    }
  return out;
}

}  // namespace

Fonts::~Fonts() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
}

bool Fonts::Open(std::string& error) {
  for (Face f : {Face::Bold, Face::Condensed, Face::Symbols}) {
    if (Get(f, 20) == nullptr) {
      error = std::string("cannot open font ") + PathOf(f) + ": " + TTF_GetError();
      return false;
    }
  }
  return true;
}

TTF_Font* Fonts::Get(Face face, int px) {
  const auto key = std::make_pair(static_cast<int>(face), px);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(PathOf(face), px);
  if (f != nullptr) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Only a successful open is stored, so a failed size is tried again on the next call.
    open_[key] = f;
  }
  return f;
}

Text RenderText(Fonts& fonts, Face face, int px, const std::string& utf8, int rim, float squeeze) {
  Text t;
  TTF_Font* font = fonts.Get(face, px);
  if (font == nullptr || utf8.empty()) return t;
  const SDL_Color white{255, 255, 255, 255};
  TTF_SetFontOutline(font, 0);
  SDL_Surface* plain = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  t.glyphs = FromSurface(plain, 0, 0);
  SDL_FreeSurface(plain);
  if (rim > 0) {
    TTF_SetFontOutline(font, rim);
    SDL_Surface* outlined = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    // The outline adds `rim` pixels left of and above the glyphs, so this offset lines both masks
    // up in one frame.
    t.rim = FromSurface(outlined, -rim, -rim);
    SDL_FreeSurface(outlined);
    TTF_SetFontOutline(font, 0);
  }
  if (squeeze < 1.0f) {
    t.glyphs = SqueezeX(t.glyphs, squeeze);
    if (rim > 0) t.rim = SqueezeX(t.rim, squeeze);
  }
  // Trims a copy, so the glyph mask keeps its own frame.
  Mask ink = t.glyphs;
  ink.Trim();
  t.inkX = static_cast<float>(ink.x0);
  t.inkY = static_cast<float>(ink.y0);
  t.inkW = static_cast<float>(ink.w);
  t.inkH = static_cast<float>(ink.h);
  return t;
}

void CentreText(Text& t, float cx, float cy) {
  // Whole-pixel shifts avoid resampling. Ink at 3, 10 wide, centred on 50 moves by 42.
  const int dx = static_cast<int>(std::lround(cx - (t.inkX + t.inkW / 2)));
  const int dy = static_cast<int>(std::lround(cy - (t.inkY + t.inkH / 2)));
  t.glyphs = t.glyphs.Shifted(dx, dy);
  t.rim = t.rim.Shifted(dx, dy);
  t.inkX += static_cast<float>(dx);
  t.inkY += static_cast<float>(dy);
}

int FitSize(Fonts& fonts, Face face, const std::string& utf8, float w, float h, int maxPx,
            int minPx) {
  for (int px = maxPx; px > minPx; --px) {
    TTF_Font* f = fonts.Get(face, px);
    int tw = 0, th = 0;
    if (f == nullptr || TTF_SizeUTF8(f, utf8.c_str(), &tw, &th) != 0) continue;
    // Capitals stand about 0.72 of the pixel size tall in these faces.
    if (static_cast<float>(tw) <= w && 0.72f * static_cast<float>(px) <= h) return px;
  }
  // Returned untested: at this size the line may still overflow the box.
  return minPx;
}

}  // namespace cw::assetgen
