#include <cmath>
#include <map>
#include <tuple>

#include "assetgen.hpp"

namespace cw::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Heart outline in a frame of about 32 x 29, tip down, centred.
const std::vector<Vec>& HeartOutline() {
  static const std::vector<Vec> pts = [] {
    std::vector<Vec> v;
    for (int i = 0; i < 96; ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / 96.0f;
      const float s = std::sin(t);
      const float x = 16 * s * s * s;
      const float y =
          -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
      v.push_back({x / 29.0f, (y - 2.5f) / 29.0f});
    }
    return v;
  }();
  return pts;
}

// Diamond with slightly hollow sides, height 1.
const std::vector<Vec>& DiamondOutline() {
  static const std::vector<Vec> pts = [] {
    std::vector<Vec> v;
    const Vec corners[4] = {{0, -0.5f}, {0.39f, 0}, {0, 0.5f}, {-0.39f, 0}};
    for (int k = 0; k < 4; ++k) {
      const Vec a = corners[k], b = corners[(k + 1) % 4];
      for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        const float bow = 0.045f * std::sin(kPi * t);  // towards the centre
        const float mx = a.x + (b.x - a.x) * t, my = a.y + (b.y - a.y) * t;
        const float len = std::hypot(mx, my);
        v.push_back({mx - mx / std::max(len, 1e-4f) * bow, my - my / std::max(len, 1e-4f) * bow});
      }
    }
    return v;
  }();
  return pts;
}

const std::vector<Vec>& StemOutline() {
  static const std::vector<Vec> pts = {{-0.035f, 0.12f}, {0.035f, 0.12f}, {0.09f, 0.42f},
                                       {0.2f, 0.5f},     {-0.2f, 0.5f},   {-0.09f, 0.42f}};
  return pts;
}

// Signed distance of the suit in its unit frame (height 1, centred, y down).
float SuitSdf(Suit s, float x, float y) {
  switch (s) {
    case Suit::Heart:
      return SdPolygon(x, y, HeartOutline());
    case Suit::Diamond:
      return SdPolygon(x, y, DiamondOutline());
    case Suit::Spade: {
      // An upturned heart, a little narrower, on a flared stem.
      const float body = SdPolygon(x / 0.94f, -(y + 0.1f) / 0.86f, HeartOutline()) * 0.86f;
      return std::min(body, SdPolygon(x, y, StemOutline()));
    }
    case Suit::Club: {
      float d = SdCircle(x, y, 0, -0.25f, 0.235f);
      d = std::min(d, SdCircle(x, y, -0.255f, 0.075f, 0.235f));
      d = std::min(d, SdCircle(x, y, 0.255f, 0.075f, 0.235f));
      d = std::min(d, SdCircle(x, y, 0, 0.02f, 0.16f));
      return std::min(d, SdPolygon(x, y, StemOutline()));
    }
  }
  return 1.0f;
}

}  // namespace

namespace {
float gDensity = kDensities[0];
}  // namespace

float Density() {
  return gDensity;
}

void SetDensity(float ppu) {
  gDensity = ppu;
}

std::string DensityFolder(float ppu) {
  if (ppu == kDensities[0]) return "";
  return std::to_string(static_cast<int>(ppu)) + "x";
}

// The standard deck is two-coloured, red hearts and diamonds, black spades and clubs, as a player
// expects; telling all four apart on the smallest grid is the four-colour deck's job.
Rgba SuitColour(Suit s) {
  switch (s) {
    case Suit::Heart:
    case Suit::Diamond:
      return Hex(0xD50F1F);
    case Suit::Club:
    case Suit::Spade:
      break;
  }
  return Hex(0x141414);
}

Mask SuitMask(Suit s, float cx, float cy, float size, bool inverted) {
  // Pips repeat at a few sizes, so each shape is drawn once per size and sub-pixel offset.
  static std::map<std::tuple<int, int, bool, int, int>, Mask> cache;
  const float fx = cx - std::floor(cx), fy = cy - std::floor(cy);
  const auto key = std::make_tuple(static_cast<int>(s), static_cast<int>(std::lround(size * 8)),
                                   inverted, static_cast<int>(std::lround(fx * 8)) % 8,
                                   static_cast<int>(std::lround(fy * 8)) % 8);
  const int ix = static_cast<int>(std::floor(cx)), iy = static_cast<int>(std::floor(cy));
  if (auto it = cache.find(key); it != cache.end()) return it->second.Shifted(ix, iy);
  const float half = size * 0.55f;
  const float lx = static_cast<float>(std::get<3>(key)) / 8,
              ly = static_cast<float>(std::get<4>(key)) / 8;
  Mask m = Rasterise(lx - half, ly - half, lx + half, ly + half, [&](float px, float py) {
    float x = (px - lx) / size, y = (py - ly) / size;
    if (inverted) {
      x = -x;
      y = -y;
    }
    return SuitSdf(s, x, y) * size;
  });
  cache.emplace(key, m);
  return m.Shifted(ix, iy);
}

void DrawText(Canvas& c, Fonts& fonts, const std::string& utf8, int px, float cx, float cy,
              const TextStyle& style) {
  Text t = RenderText(fonts, style.face, px, utf8, style.rim, style.squeeze);
  CentreText(t, cx, cy);
  if (style.shadow > 0) {
    const Mask& base = style.rim > 0 ? t.rim : t.glyphs;
    c.Shadow(base, style.shadow / 2, style.shadow, style.shadow, style.shadowOpacity);
  }
  if (style.rim > 0) c.Fill(t.rim, style.rimColour);
  Paint fill = style.fill;
  if (style.gradientOnInk && fill.kind == Paint::Kind::Vertical) {
    fill.y0 = t.inkY;
    fill.y1 = t.inkY + t.inkH;
  }
  c.Fill(t.glyphs, fill);
}

void DrawGlossyBody(Canvas& c, float x, float y, float w, float h, float radius, Rgba colour) {
  Mask outer = RoundRect(x, y, w, h, radius);
  c.Shadow(outer, 0, static_cast<int>(U(1.5f)), static_cast<int>(U(1.5f)), 0.45f);
  c.Fill(outer, Paint::Vertical(y, y + h, Shade(colour, 0.55f), Shade(colour, 0.35f)));
  const float rim = std::max(2.0f, U(1.5f));
  Mask body = RoundRect(x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
  c.Fill(body, Paint::Vertical(
                   y + rim, y + h - rim,
                   {{0.0f, Shade(colour, 1.35f)}, {0.45f, colour}, {1.0f, Shade(colour, 0.72f)}}));
  // A soft light edge along the bottom, as on a moulded plastic button.
  Mask lower = RoundRect(x + rim, y + h * 0.55f, w - 2 * rim, h * 0.45f - rim, radius - rim);
  Mask lowerInner =
      RoundRect(x + rim + 2, y + h * 0.55f - 2, w - 2 * rim - 4, h * 0.45f - rim, radius - rim - 2);
  lower.Subtract(lowerInner);
  c.Fill(lower, Shade(colour, 1.4f), 0.55f);
  // The gloss: a bright glassy cap over the upper half with a crisp lower edge.
  const float inset = rim + U(1.5f);
  const float glossH = (h - 2 * rim) * 0.48f;
  Mask gloss = RoundRect(x + inset, y + rim + U(0.8f), w - 2 * inset, glossH,
                         std::max(2.0f, radius - inset * 0.6f));
  gloss.Multiply(body);
  c.Fill(gloss,
         Paint::Vertical(y + rim, y + rim + glossH, Rgba{1, 1, 1, 0.75f}, Rgba{1, 1, 1, 0.18f}));
}

}  // namespace cw::assetgen
