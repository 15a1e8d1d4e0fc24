// The lobby tiles: one per variant with its title, and the two extra tiles.
#include <cmath>
#include <map>
#include <sstream>

#include <SDL_ttf.h>

#include "assetgen.hpp"
#include "rules/variants.hpp"

namespace cw::assetgen {

namespace {

const Rgba kGoldLight = Hex(0xFFF3B0), kGold = Hex(0xFFC21A), kGoldDark = Hex(0xA85F00);

// `top` and `bottom` are canvas rows; the pure gold sits halfway between them.
Paint Gold(float top, float bottom) {
  return Paint::Vertical(top, bottom, {{0.0f, kGoldLight}, {0.5f, kGold}, {1.0f, kGoldDark}});
}

// Base colours of the 22 tiles, spread round the colour wheel so that neighbours differ.
const unsigned kTileColours[22] = {0xD32F2F, 0x1565C0, 0x2E7D32, 0x6A1B9A, 0xEF6C00, 0x00838F,
                                   0xAD1457, 0x283593, 0x558B2F, 0xC62828, 0x0277BD, 0x4527A0,
                                   0x00695C, 0xD84315, 0x8E24AA, 0x1E88E5, 0x7B1FA2, 0x2E7D6E,
                                   0xB71C1C, 0x303F9F, 0xF57F17, 0x00796B};

// The shapes of a tile body, shared by every tile of one size; only the colours differ.
struct TileShapes {
  // All masks share the tile's own coordinates, with (0, 0) at its top-left corner. The three rows
  // below are where the body and gloss gradients start and end.
  Mask shadow, outer, body, rays, glow, gloss, line;
  float top = 0, bottom = 0, glossBottom = 0;
};

const TileShapes& ShapesFor(float w, float h) {
  // Lives until the program ends. Sizes are keyed by their whole-pixel part, and the colour is
  // left out because no shape depends on it. References handed out stay valid as entries are
  // added, since std::map does not move its nodes.
  static std::map<std::pair<int, int>, TileShapes> cache;
  const auto key = std::make_pair(static_cast<int>(w), static_cast<int>(h));
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TileShapes t;
  const float pad = U(3), r = U(22), rim = U(4);
  // The half pad on top lifts the frame: with a pad of 3 units it leaves 1.5 above and 4.5 below,
  // which gives the shifted, blurred shadow room inside the canvas.
  t.outer = RoundRect(pad, pad * 0.5f, w - 2 * pad, h - 2 * pad, r);
  t.shadow = t.outer.Shifted(0, static_cast<int>(U(2))).Blurred(static_cast<int>(U(2.5f)));
  t.body =
      RoundRect(pad + rim, pad * 0.5f + rim, w - 2 * (pad + rim), h - 2 * (pad + rim), r - rim);
  t.top = pad + rim;
  t.bottom = h - pad - rim;
  // Light rays fanning out from above the top centre.
  const float ox = w / 2, oy = -h * 0.2f, step = 0.32f, half = 0.06f;
  // The function gives a signed distance, negative inside a ray. Angles are measured from straight
  // down, and k is the nearest of seven rays, -3 to 3; beyond those, 1 means outside. At an angle
  // of 0.70, k is 2 and the ray's axis lies at 0.64, so the point is exactly on the edge. Scaling
  // by the distance from the origin turns the angle into pixels, so edges are equally soft near
  // and far.
  t.rays = Rasterise(0, 0, w, h, [&](float px, float py) {
    const float dx = px - ox, dy = py - oy;
    const float ang = std::atan2(dx, dy);
    const float k = std::round(ang / step);
    if (std::fabs(k) > 3) return 1.0f;
    return (std::fabs(ang - k * step) - half) * std::hypot(dx, dy);
  });
  // Without this the rays would run over the gold frame.
  t.rays.Multiply(t.body);
  // Blurred first and clipped afterwards; the other order would let the light bleed onto the
  // frame.
  t.glow = Ellipse(w / 2, h * 0.42f, w * 0.42f, h * 0.32f).Blurred(static_cast<int>(U(8)));
  t.glow.Multiply(t.body);
  t.gloss =
      RoundRect(pad + rim + U(4), pad + rim + U(2), w - 2 * (pad + rim + U(4)), h * 0.36f, r - rim);
  t.gloss.Multiply(t.body);
  // The row where the gloss has faded to nothing, counted from the top of the body gradient. For a
  // tile 190 units high it is 7 + 68.4 = 75.4.
  t.glossBottom = pad + rim + h * 0.36f;
  t.line = RoundRectRing(pad + rim + U(3), pad * 0.5f + rim + U(3), w - 2 * (pad + rim + U(3)),
                         h - 2 * (pad + rim + U(3)), r - rim - U(3), U(1));
  return cache.emplace(key, std::move(t)).first->second;
}

// The rounded tile body: shadow, gold frame, coloured gradient, rays, gloss and a soft glow.
void TileBody(Canvas& c, float w, float h, Rgba colour) {
  // Painted from back to front. The frame hides all of the shadow but its lower fringe, and the
  // body covers the frame except for its rim. The layers after it are translucent white, so the
  // same shapes suit every base colour.
  const TileShapes& t = ShapesFor(w, h);
  c.Fill(t.shadow, Rgba{0, 0, 0, 1}, 0.55f);
  c.Fill(t.outer, Gold(U(3), h - U(3)));
  c.Fill(t.body, Paint::Vertical(
                     t.top, t.bottom,
                     {{0.0f, Shade(colour, 1.3f)}, {0.5f, colour}, {1.0f, Shade(colour, 0.45f)}}));
  c.Fill(t.rays, Rgba{1, 1, 1, 0.07f});
  c.Fill(t.glow, Rgba{1, 1, 1, 0.16f});
  c.Fill(t.gloss, Paint::Vertical(t.top, t.glossBottom, Rgba{1, 1, 1, 0.42f}, Rgba{1, 1, 1, 0.0f}));
  c.Fill(t.line, Rgba{1, 1, 1, 0.3f});
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  // Runs of spaces count as one break, and an empty title gives no words.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

int LineWidth(Fonts& fonts, Face face, int px, const std::string& line) {
  int w = 0, h = 0;
  TTF_Font* f = fonts.Get(face, px);
  // A size that cannot be measured reports a width beyond any tile, so LayOut treats it as not
  // fitting instead of as zero wide.
  if (f == nullptr || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 1 << 20;
  return w;
}

// Splits a title into at most three lines and picks the largest size at which all fit the box.
struct Layout {
  std::vector<std::string> lines;
  int px = 0;
};

Layout LayOut(Fonts& fonts, Face face, const std::string& title, float boxW, float boxH,
              int maxPx) {
  // `a` ends the first line and `b` the second; the rest is the third. Three words give the cuts
  // (1,2), (1,3), (2,3) and (3,3): one in three lines, two in two lines and one in a single line.
  // A title without words returns no lines and size 0.
  const std::vector<std::string> words = Words(title);
  Layout best;
  const size_t n = words.size();
  // Every way of cutting the words into one to three lines.
  for (size_t a = 1; a <= n; ++a) {
    for (size_t b = a; b <= n; ++b) {
      std::vector<std::string> lines;
      auto join = [&](size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + words[i];
        return s;
      };
      lines.push_back(join(0, a));
      if (b > a) lines.push_back(join(a, b));
      if (b < n) lines.push_back(join(b, n));
      // The same two lines come up again when b reaches n, so nothing is lost here.
      if (b < n && b == a) continue;  // an empty middle line
      // The line count limits the starting size by height. With a box 112 high and a cap of 44,
      // three lines start at 112 / 2.96 = 37, while one or two lines start at the cap.
      const float count = static_cast<float>(lines.size());
      // Lines stand 1.12 of the size apart; capitals are about 0.72 of it.
      int px = std::min(maxPx, static_cast<int>(boxH / (0.72f + 1.12f * (count - 1))));
      // Stops at 8 without testing it, so a cut that never fits still counts as a size 8 layout
      // and a long title is drawn too wide rather than dropped.
      for (; px > 8; --px) {
        bool fits = true;
        for (const auto& l : lines)
          fits = fits && static_cast<float>(LineWidth(fonts, face, px, l)) <= boxW;
        if (fits) break;
      }
      // Strictly larger, so on a tie the earlier cut stays, the one with fewer words on the first
      // line.
      if (px > best.px) best = {lines, px};
    }
  }
  return best;
}

void TitleText(Canvas& c, Fonts& fonts, const std::string& title, float cx, float cy, float boxW,
               float boxH, int maxPx) {
  const Layout l = LayOut(fonts, Face::Bold, title, boxW, boxH, maxPx);
  TextStyle st;
  st.fill =
      Paint::Vertical(0, 1, {{0.0f, Hex(0xFFFFFF)}, {0.5f, Hex(0xFFF4B8)}, {1.0f, Hex(0xFFC928)}});
  // Goes with the 0 to 1 range of the fill, which is relative to the ink and not in canvas rows,
  // so each line gets the whole gradient.
  st.gradientOnInk = true;
  // Rim and shadow grow with the text but keep at least 2 pixels: size 44 gives 3 for both, size
  // 20 gives 2.
  st.rim = std::max(2, l.px / 12);
  st.rimColour = Hex(0x1A0A00);
  st.shadow = std::max(2, l.px / 14);
  st.shadowOpacity = 0.6f;
  const float pitch = 1.12f * static_cast<float>(l.px);
  // Spreads the lines evenly about cy. Three lines at size 37 lie 41.44 apart, at cy - 41.44, cy
  // and cy + 41.44.
  const float first = cy - pitch * static_cast<float>(l.lines.size() - 1) / 2;
  for (size_t i = 0; i < l.lines.size(); ++i)
    DrawText(c, fonts, l.lines[i], l.px, cx, first + pitch * static_cast<float>(i), st);
}

void SuitRow(Canvas& c, float cx, float cy, float size, float gap, float opacity) {
  const Suit suits[4] = {Suit::Spade, Suit::Heart, Suit::Club, Suit::Diamond};
  for (int i = 0; i < 4; ++i) {
    // `gap` runs from centre to centre: 30 puts the suits at -45, -15, 15 and 45 from cx.
    const float x = cx + (static_cast<float>(i) - 1.5f) * gap;
    c.Fill(SuitMask(suits[i], x, cy, size), Rgba{1, 1, 1, 1}, opacity);
  }
}

Sprite VariantTile(Fonts& fonts, rules::GAME game) {
  const int index = static_cast<int>(game);
  // 280 x 190 units in a 290 x 200 cell. The lower 40 units may carry a flag, so the title
  // keeps to the upper part.
  const float w = U(280), h = U(190);
  Sprite s{"Images/g_" + std::string(rules::GameName(game)),
           Canvas(static_cast<int>(w), static_cast<int>(h))};
  TileBody(s.image, w, h, Hex(kTileColours[index % 22]));
  // The lobby lays the table's return on a plate in the bottom right corner: the suits keep to
  // its left and the title ends above it.
  SuitRow(s.image, w / 2 - U(30), U(162), U(18), U(30), 0.35f);
  TitleText(s.image, fonts, rules::Title(game), w / 2, U(79), U(236), U(104),
            static_cast<int>(U(44)));
  return s;
}

void MiniCard(Canvas& c, float cx, float cy, float w, float h, float tilt, bool back) {
  // A small card drawn as a rotated rectangle with rounded look from a polygon.
  const float cs = std::cos(tilt), sn = std::sin(tilt);
  // Maps the card's own coordinates, centred on 0, to the canvas. With y pointing down, a positive
  // tilt turns the card clockwise.
  auto at = [&](float x, float y) { return Vec{cx + x * cs - y * sn, cy + x * sn + y * cs}; };
  std::vector<Vec> quad = {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2),
                           at(-w / 2, h / 2)};
  // Subtracting 3 units from the distance grows the outline by that much and rounds its corners.
  // The raster area reaches h from the centre each way, which holds the card at any tilt as long
  // as it is clearly taller than wide.
  Mask m = Rasterise(cx - h, cy - h, cx + h, cy + h,
                     [&](float x, float y) { return SdPolygon(x, y, quad) - U(3); });
  c.Shadow(m, 2, 4, 4, 0.5f);
  c.Fill(m, Hex(0xFFFFFF));
  if (back) {
    // Inset by 4 and grown by 1.5, which leaves a white margin of 5.5 units inside the grown card.
    std::vector<Vec> inner = {at(-w / 2 + U(4), -h / 2 + U(4)), at(w / 2 - U(4), -h / 2 + U(4)),
                              at(w / 2 - U(4), h / 2 - U(4)), at(-w / 2 + U(4), h / 2 - U(4))};
    Mask in = Rasterise(cx - h, cy - h, cx + h, cy + h,
                        [&](float x, float y) { return SdPolygon(x, y, inner) - U(1.5f); });
    c.Fill(in, Paint::Vertical(cy - h / 2, cy + h / 2, Hex(0xE53935), Hex(0x8E0E0E)));
  }
}

Sprite MoreGames(Fonts& fonts) {
  const float w = U(260), h = U(170);
  Sprite s{"Images/g_more_games", Canvas(static_cast<int>(w), static_cast<int>(h))};
  TileBody(s.image, w, h, Hex(0x5E35B1));
  // A fan of cards above the words.
  MiniCard(s.image, w / 2 - U(34), U(58), U(36), U(50), -0.35f, true);
  // Drawing order is stacking order: this card lies over the left one and under the right one. Its
  // spade is drawn before the right card for the same reason.
  MiniCard(s.image, w / 2, U(52), U(36), U(50), 0.0f, false);
  s.image.Fill(SuitMask(Suit::Spade, w / 2, U(52), U(26)), SuitColour(Suit::Spade));
  MiniCard(s.image, w / 2 + U(34), U(58), U(36), U(50), 0.35f, true);
  // In a box 44 units high two lines could reach only size 23, so the words stay on one line
  // unless their width forces them below that.
  TitleText(s.image, fonts, "MORE GAMES", w / 2, U(122), U(220), U(44), static_cast<int>(U(38)));
  return s;
}

void Coin(Canvas& c, Fonts& fonts, float cx, float cy, float r) {
  const float thick = r * 0.28f;
  // The coin is seen at a slant: a lower ellipse and a straight side make the body, and the top
  // ellipse drawn later covers their upper part.
  Mask edge = Ellipse(cx, cy + thick, r, r * 0.42f);
  Mask side = RoundRect(cx - r, cy, 2 * r, thick, 0);
  Mask rimBody = Union(edge, side);
  c.Shadow(rimBody, 0, 3, 3, 0.45f);
  c.Fill(rimBody, Paint::Vertical(cy, cy + thick + r * 0.42f, Hex(0xD08A00), Hex(0x7A4A00)));
  Mask top = Ellipse(cx, cy, r, r * 0.42f);
  c.Fill(top, Paint::Vertical(cy - r * 0.42f, cy + r * 0.42f, Hex(0xFFF08A), Hex(0xF0A500)));
  Mask inner = Ellipse(cx, cy, r * 0.74f, r * 0.3f);
  Mask innerRing = inner;
  // The ring is what remains after cutting out an ellipse 2 pixels smaller. That is a fixed pixel
  // count, not units, so it does not scale with r.
  innerRing.Subtract(Ellipse(cx, cy, r * 0.74f - 2, r * 0.3f - 2));
  c.Fill(innerRing, Hex(0xB87400), 0.8f);
  (void)fonts;
}

void StandingCoin(Canvas& c, Fonts& fonts, float cx, float cy, float r) {
  Mask disc = Circle(cx, cy, r);
  c.Shadow(disc, 2, 4, 4, 0.5f);
  c.Fill(disc, Paint::Vertical(cy - r, cy + r, Hex(0xC98500), Hex(0x7A4A00)));
  // Shifted left and smaller than the disc, so the dark edge is 0.04 r wide on the left and 0.16 r
  // on the right, which reads as thickness. The ring and the sign use the same shifted centre.
  Mask face = Circle(cx - r * 0.06f, cy, r * 0.9f);
  c.Fill(face, Paint::Vertical(cy - r, cy + r, Hex(0xFFF6A0), Hex(0xF0A000)));
  Mask ring = Circle(cx - r * 0.06f, cy, r * 0.72f);
  ring.Subtract(Circle(cx - r * 0.06f, cy, r * 0.72f - U(1.5f)));
  c.Fill(ring, Hex(0xB06C00), 0.85f);
  TextStyle st;
  st.fill = Paint::Vertical(0, 1, Hex(0xFFE45C), Hex(0xC07800));
  st.gradientOnInk = true;
  st.rim = 2;
  st.rimColour = Hex(0x7A4A00);
  DrawText(c, fonts, "$", static_cast<int>(r * 1.25f), cx - r * 0.06f, cy, st);
}

Sprite FreeCoins(Fonts& fonts) {
  const float w = U(260), h = U(170);
  Sprite s{"Images/g_free_coins", Canvas(static_cast<int>(w), static_cast<int>(h))};
  TileBody(s.image, w, h, Hex(0x1B8A3A));
  Canvas& c = s.image;
  // A stack of coins on the left, another on the right, a big coin in the middle.
  for (int i = 0; i < 4; ++i)
    Coin(c, fonts, w / 2 - U(62), U(80) - U(9) * static_cast<float>(i), U(22));
  // Each coin is drawn 9 units above the last, from 80 up to 62, so it covers the top of the one
  // below and leaves its edge showing.
  for (int i = 0; i < 3; ++i)
    Coin(c, fonts, w / 2 + U(62), U(80) - U(9) * static_cast<float>(i), U(22));
  StandingCoin(c, fonts, w / 2, U(54), U(32));
  // The box starts at 106, below the lowest coin, which ends near 95.
  TitleText(c, fonts, "FREE COINS", w / 2, U(126), U(220), U(40), static_cast<int>(U(36)));
  return s;
}

}  // namespace

void DrawTiles(Fonts& fonts, std::vector<Sprite>& out) {
  // The tiles carry the names and titles the game itself uses.
  for (int g = 0; g < rules::GAMES; ++g)
    out.push_back(VariantTile(fonts, static_cast<rules::GAME>(g)));
  // Both extra tiles are 260 x 170, so they share a second set of cached shapes; the variants all
  // use the first.
  out.push_back(MoreGames(fonts));
  out.push_back(FreeCoins(fonts));
}

}  // namespace cw::assetgen
