// Buttons, panels, markers and the lobby title.
#include <cmath>

#include "assetgen.hpp"

namespace cw::assetgen {

namespace {

const Rgba kGoldLight = Hex(0xFFF3B0), kGold = Hex(0xFFC21A), kGoldDark = Hex(0xB86E00);

// The quick change between 0.45 and 0.55 looks like a reflection on polished metal. Over 0 to 160
// it falls between 72 and 88.
Paint GoldPaint(float top, float bottom) {
  return Paint::Vertical(
      top, bottom, {{0.0f, kGoldLight}, {0.45f, kGold}, {0.55f, Hex(0xF0A800)}, {1.0f, kGoldDark}});
}

Sprite Button(const std::string& name, Rgba colour) {
  // 96 x 48 units; the 18-unit borders keep the rounded corners and the gloss at any size
  // down to the 40-unit flags.
  Sprite s{"Images/" + name, Canvas(static_cast<int>(U(96)), static_cast<int>(U(48)))};
  // Leaves 1 unit at the sides, 0.5 above and 2.5 below the body.
  DrawGlossyBody(s.image, U(1), U(0.5f), U(94), U(45), U(14), colour);
  // Borders must hold the 14-unit corners plus their offset. Two of them take 36 units, which
  // still fits a 40-unit flag and leaves a middle of 60 x 12 here.
  s.left = s.right = s.top = s.bottom = static_cast<int>(U(18));
  return s;
}

Sprite PlayIcon() {
  Sprite s{"Images/bt_play", Canvas(static_cast<int>(U(72)), static_cast<int>(U(56)))};
  Canvas& c = s.image;
  // Ends at 51 of 56 units, so the shadow below it is not cut off by the canvas.
  Mask screen = RoundRect(U(3), U(3), U(66), U(48), U(10));
  c.Shadow(screen, 0, static_cast<int>(U(1.5f)), static_cast<int>(U(1.5f)), 0.5f);
  c.Fill(screen, Paint::Vertical(U(3), U(51), Hex(0xFFFFFF), Hex(0xD8DEE6)));
  Mask inner = RoundRect(U(7), U(7), U(58), U(40), U(7));
  c.Fill(inner, Paint::Vertical(U(7), U(47), Hex(0xFF5A4E), Hex(0xB3120A)));
  // Centred on row 27 like the red face. Its box lies right of the middle because a triangle's
  // weight is on its flat side: the centroid is at 35, close to the icon's centre at 36.
  Mask tri = Polygon({{U(29), U(16)}, {U(29), U(38)}, {U(47), U(27)}});
  c.Fill(tri, {1, 1, 1, 1});
  return s;
}

Sprite CloseButton() {
  Sprite s{"Images/bt_close", Canvas(static_cast<int>(U(60)), static_cast<int>(U(60)))};
  Canvas& c = s.image;
  // One unit above the canvas centre: 2 units stay free on top and 4 below, where the shadow
  // falls.
  const float cx = U(30), cy = U(29), r = U(27);
  Mask disc = Circle(cx, cy, r);
  c.Shadow(disc, 0, static_cast<int>(U(1.5f)), static_cast<int>(U(1.5f)), 0.5f);
  c.Fill(disc, Paint::Vertical(cy - r, cy + r, Hex(0xFFFFFF), Hex(0xC9CED6)));
  Mask face = Circle(cx, cy, r - U(3.5f));
  c.Fill(face, Paint::Vertical(cy - r, cy + r, Hex(0xFF6B5E), Hex(0xA8100A)));
  Mask gloss = Ellipse(cx, cy - r * 0.45f, r * 0.62f, r * 0.36f);
  // The highlight already ends about 22 units from the centre, inside the 23.5 of the face; the
  // clip keeps it off the white ring if its factors are changed.
  gloss.Multiply(face);
  c.Fill(gloss, Paint::Vertical(cy - r, cy, Rgba{1, 1, 1, 0.55f}, Rgba{1, 1, 1, 0.05f}));
  const float k = U(9.5f), w = U(3.6f);
  // Joined into one mask so that the cross casts a single shadow. Drawn one by one, the second bar
  // would darken the first where they meet.
  Mask cross = Union(Capsule({cx - k, cy - k}, {cx + k, cy + k}, w),
                     Capsule({cx - k, cy + k}, {cx + k, cy - k}, w));
  c.Shadow(cross, 0, 2, 2, 0.4f);
  c.Fill(cross, {1, 1, 1, 1});
  return s;
}

Sprite CheckMark() {
  Sprite s{"Images/bt_check", Canvas(static_cast<int>(U(50)), static_cast<int>(U(50)))};
  Canvas& c = s.image;
  const Vec a{U(11), U(26)}, b{U(21), U(37)}, d{U(40), U(11)};
  // Rim and mark follow the same three points and differ only in thickness, so the dark border is
  // even all round, including at the bend.
  Mask rim = Union(Capsule(a, b, U(6.5f)), Capsule(b, d, U(6.5f)));
  c.Shadow(rim, 0, 2, 2, 0.45f);
  c.Fill(rim, Hex(0x0E4A12));
  Mask mark = Union(Capsule(a, b, U(4.2f)), Capsule(b, d, U(4.2f)));
  c.Fill(mark, Paint::Vertical(U(8), U(42), Hex(0x9BFF6A), Hex(0x23A020)));
  return s;
}

Sprite Popup() {
  // 160 x 160 units with 56-unit borders: the rounded frame stays crisp on 540 x 320 to 780.
  Sprite s{"Images/popup", Canvas(static_cast<int>(U(160)), static_cast<int>(U(160)))};
  Canvas& c = s.image;
  // Each inner layer loses its inset from the radius, 28, 24 and 22, so the corners stay
  // concentric. That gives a gold band 4 units wide and a dark line of 2.
  const float r = U(28);
  // Fills the canvas to its edge: the popup carries no shadow, so it needs no margin.
  Mask outer = RoundRect(0, 0, U(160), U(160), r);
  c.Fill(outer, GoldPaint(0, U(160)));
  Mask rim2 = RoundRect(U(4), U(4), U(152), U(152), r - U(4));
  c.Fill(rim2, Hex(0x5A2E00));
  Mask inner = RoundRect(U(6), U(6), U(148), U(148), r - U(6));
  c.Fill(inner,
         Paint::Vertical(U(6), U(154),
                         {{0.0f, Hex(0x2C3F9E)}, {0.35f, Hex(0x18257A)}, {1.0f, Hex(0x0B1147)}}));
  Mask line = RoundRectRing(U(11), U(11), U(138), U(138), r - U(10), U(1.2f));
  c.Fill(line, Rgba{1.0f, 0.85f, 0.35f, 0.45f});
  // The inner line's corners end about 29 units in, well within the border. The part left to
  // stretch is 48 x 48.
  s.left = s.right = s.top = s.bottom = static_cast<int>(U(56));
  return s;
}

Sprite IdleRect() {
  // Drawn light so that the table's tint sets its colour.
  Sprite s{"Images/rect", Canvas(static_cast<int>(U(80)), static_cast<int>(U(60)))};
  Canvas& c = s.image;
  Mask outer = RoundRect(0, 0, U(80), U(60), U(16));
  // White and neutral greys only: a tint that multiplies these pixels keeps its hue, and the
  // gradient merely darkens it towards the bottom.
  c.Fill(outer, Rgba{1, 1, 1, 1});
  Mask inner = RoundRect(U(3), U(3), U(74), U(54), U(13));
  c.Fill(inner,
         Paint::Vertical(U(3), U(57), Rgba{0.95f, 0.95f, 0.95f, 1}, Rgba{0.7f, 0.7f, 0.7f, 1}));
  Mask sheen = RoundRect(U(6), U(5), U(68), U(22), U(10));
  c.Fill(sheen, Paint::Vertical(U(5), U(27), Rgba{1, 1, 1, 0.5f}, Rgba{1, 1, 1, 0}));
  // Covers the 16-unit corners and leaves 32 x 12 to stretch. A rectangle under 48 units on a side
  // would have no room for both borders.
  s.left = s.right = s.top = s.bottom = static_cast<int>(U(24));
  return s;
}

Sprite Star() {
  Sprite s{"Images/star", Canvas(static_cast<int>(U(44)), static_cast<int>(U(44)))};
  Canvas& c = s.image;
  // Below the canvas centre because a five-pointed star reaches further up than down: its tip is
  // at 3, while its lower points end near 40.
  const float cx = U(22), cy = U(23.5f);
  std::vector<Vec> pts = StarPoints(cx, cy, U(20.5f), U(9.0f), 5);
  // The same points serve twice. Taking 1.2 from the distance grows the star and rounds its tips;
  // adding 0.8 further down shrinks it. The brown border between the two is therefore 2 units
  // wide.
  Mask outer = Rasterise(0, 0, U(44), U(44),
                         [&](float x, float y) { return SdPolygon(x, y, pts) - U(1.2f); });
  c.Shadow(outer, 0, 2, 2, 0.45f);
  c.Fill(outer, Hex(0x8A4B00));
  Mask body = Rasterise(0, 0, U(44), U(44),
                        [&](float x, float y) { return SdPolygon(x, y, pts) + U(0.8f); });
  c.Fill(body,
         Paint::Vertical(U(3), U(41),
                         {{0.0f, Hex(0xFFF6A8)}, {0.5f, Hex(0xFFD11A)}, {1.0f, Hex(0xF08C00)}}));
  Mask shine = Ellipse(cx - U(3), cy - U(6), U(7), U(4));
  // Keeps the highlight from spilling into the notches between the points.
  shine.Multiply(body);
  c.Fill(shine, Rgba{1, 1, 1, 0.55f});
  return s;
}

Sprite Held(Fonts& fonts) {
  // Sits on the card's centre, in the card's own units (a card is 160 x 216).
  Sprite s{"Images/txt_held", Canvas(static_cast<int>(U(132)), static_cast<int>(U(48)))};
  Canvas& c = s.image;
  Mask plate = RoundRect(U(2), U(2), U(128), U(42), U(12));
  c.Shadow(plate, 0, static_cast<int>(U(1.5f)), static_cast<int>(U(2)), 0.55f);
  c.Fill(plate, Hex(0xFFFFFF));
  // Inset by 2.5 units on each side, which leaves the plate showing as a white frame.
  Mask face = RoundRect(U(4.5f), U(4.5f), U(123), U(37), U(10));
  c.Fill(face, Paint::Vertical(U(4), U(42), Hex(0xFF4A3D), Hex(0xA10A0A)));
  TextStyle st;
  st.fill = Paint::Vertical(0, 1, Hex(0xFFFBD0), Hex(0xFFC400));
  st.gradientOnInk = true;
  st.rim = static_cast<int>(U(1.5f));
  st.rimColour = Hex(0x4A0000);
  // Centred on the plate, not the canvas: the plate's middle row is 23, while the canvas, with its
  // shadow margin, has its middle at 24.
  DrawText(c, fonts, "HELD", static_cast<int>(U(36)), U(66), U(23), st);
  return s;
}

Sprite Title(Fonts& fonts) {
  // 380 x 150 units: between the list's top edge and the top of the screen, clear of OPTIONS.
  Sprite s{"Images/title", Canvas(static_cast<int>(U(380)), static_cast<int>(U(150)))};
  Canvas& c = s.image;
  // The plaque.
  Mask plaque = RoundRect(U(6), U(40), U(368), U(80), U(22));
  // The plaque comes first because the chips overlap its top edge and the ribbon its bottom edge;
  // drawn later, it would cover both.
  c.Shadow(plaque, 0, static_cast<int>(U(3)), static_cast<int>(U(3)), 0.55f);
  c.Fill(plaque, GoldPaint(U(40), U(120)));
  Mask plaqueIn = RoundRect(U(10), U(44), U(360), U(72), U(18));
  c.Fill(plaqueIn,
         Paint::Vertical(U(44), U(116),
                         {{0.0f, Hex(0xE53935)}, {0.5f, Hex(0xB71C1C)}, {1.0f, Hex(0x6A0A0A)}}));
  Mask plaqueGloss = RoundRect(U(16), U(47), U(348), U(28), U(14));
  c.Fill(plaqueGloss, Paint::Vertical(U(47), U(75), Rgba{1, 1, 1, 0.35f}, Rgba{1, 1, 1, 0.0f}));
  // The four suits on white chips above the plaque.
  const Suit suits[4] = {Suit::Spade, Suit::Heart, Suit::Club, Suit::Diamond};
  for (int i = 0; i < 4; ++i) {
    // Centres fall at 124, 168, 212 and 256. Chips 38 units wide at a spacing of 44 leave 6
    // between them, and their lower edge at 43 dips 3 units into the plaque.
    const float cx = U(190 + (static_cast<float>(i) - 1.5f) * 44), cy = U(24);
    Mask chip = Circle(cx, cy, U(19));
    c.Shadow(chip, 0, 3, 3, 0.5f);
    c.Fill(chip, GoldPaint(cy - U(19), cy + U(19)));
    Mask chipIn = Circle(cx, cy, U(16));
    c.Fill(chipIn, Paint::Vertical(cy - U(16), cy + U(16), Hex(0xFFFFFF), Hex(0xDADADA)));
    c.Fill(SuitMask(suits[i], cx, cy + U(0.5f), U(21)), SuitColour(suits[i]));
  }
  // The name.
  TextStyle name;
  name.fill = Paint::Vertical(0, 1,
                              {{0.0f, Hex(0xFFFFF0)},
                               {0.45f, Hex(0xFFE04A)},
                               {0.55f, Hex(0xFFB300)},
                               {1.0f, Hex(0xE07800)}});
  name.gradientOnInk = true;
  name.rim = static_cast<int>(U(3));
  name.rimColour = Hex(0x3A0A00);
  name.shadow = static_cast<int>(U(2));
  // The height of 46 holds the size to 63 units even if the width would allow the cap of 70. The
  // rim is not measured, so the 330 wide box leaves 15 units at each side of the red field for it.
  const int px = FitSize(fonts, Face::Bold, "CARDWRIGHT", U(330), U(46), static_cast<int>(U(70)));
  DrawText(c, fonts, "CARDWRIGHT", px, U(190), U(80), name);
  // The ribbon underneath.
  Mask ribbon = RoundRect(U(100), U(118), U(180), U(28), U(14));
  c.Shadow(ribbon, 0, 3, 3, 0.5f);
  c.Fill(ribbon, GoldPaint(U(118), U(146)));
  // Both radii are half the height, 14 of 28 and 11.5 of 23, which makes the ends full half
  // circles.
  Mask ribbonIn = RoundRect(U(102.5f), U(120.5f), U(175), U(23), U(11.5f));
  c.Fill(ribbonIn, Paint::Vertical(U(120), U(144), Hex(0x2B4BD8), Hex(0x0C1A70)));
  TextStyle sub;
  // One plain colour, so unlike the name it needs no gradientOnInk.
  sub.fill = Paint::Solid(Hex(0xFFFFFF));
  sub.rim = static_cast<int>(U(1));
  sub.rimColour = Hex(0x050A30);
  DrawText(c, fonts, "VIDEO POKER", static_cast<int>(U(20)), U(190), U(132), sub);
  return s;
}

}  // namespace

void DrawUi(Fonts& fonts, std::vector<Sprite>& out) {
  const std::pair<const char*, unsigned> buttons[] = {
      {"bt_yellow", 0xFFC21A}, {"bt_green", 0x34B233}, {"bt_orange", 0xFF7F1A},
      {"bt_gray", 0x9AA1AA},   {"bt_sky", 0x36B3F2},   {"bt_pale", 0xF3DFA8},
      {"bt_red", 0xE8322B},    {"bt_blue", 0x1F5FE0}};
  // The names become the sprites' paths under Images/, so renaming an entry renames the asset.
  // Sprites are appended to whatever `out` already holds.
  for (const auto& [name, rgb] : buttons) out.push_back(Button(name, Hex(rgb)));
  out.push_back(PlayIcon());
  out.push_back(CloseButton());
  out.push_back(CheckMark());
  out.push_back(Popup());
  out.push_back(IdleRect());
  out.push_back(Star());
  // This sprite and the title are the two that draw text, so the fonts must open for them; the
  // others are pure shapes.
  out.push_back(Held(fonts));
  out.push_back(Title(fonts));
}

}  // namespace cw::assetgen
