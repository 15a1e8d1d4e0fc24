// Card faces and the back. A card is 160 x 216 units (the 1.35 aspect of the table's grids).
// The index is large and kept in the card's left 50 units, since the further hands fan their
// cards so that only that strip of each card shows.
#include <cmath>
#include <cstdio>
#include <map>

#include "assetgen.hpp"

namespace cw::assetgen {

namespace {

// These are layout units, not pixels, so each use goes through U(): at density 2 the card becomes
// 320 x 432 pixels.
constexpr float kW = 160, kH = 216, kRadius = 12;

// The code is suit times 100 plus rank, and both parts are padded to two digits: 314 in
// "Images/Cards/" gives "Images/Cards/03_14". The folder must end in a slash, since none is added
// here, and the whole name has to fit the 40-byte buffer or it is cut short.
std::string FaceName(const char* folder, int code) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%02d_%02d", folder, code / 100, code % 100);
  return buf;
}

// The four-colour deck keeps black spades and red hearts; clubs turn green and diamonds blue,
// bright enough to tell apart from the black and the red on the smallest grid.
Rgba FourColourInk(Suit suit) {
  switch (suit) {
    case Suit::Club:
      return Hex(0x0E8A2C);
    case Suit::Diamond:
      return Hex(0x1557D0);
    case Suit::Spade:
    case Suit::Heart:
      break;
  }
  return SuitColour(suit);
}

// The plain white card, drawn once for each density and copied for every face.
Canvas Blank() {
  // The cache is keyed by density, so a change through SetDensity draws a new blank instead of
  // reusing one of the wrong size. Returning by value gives each caller its own copy to paint on.
  static std::map<float, Canvas> blanks;
  auto it = blanks.find(Density());
  if (it == blanks.end()) {
    Canvas c(static_cast<int>(U(kW)), static_cast<int>(U(kH)));
    Mask edge = RoundRect(0, 0, U(kW), U(kH), U(kRadius));
    c.Fill(edge, Hex(0x7D7D7D));
    // The inset and the smaller radius both use 1.2 units, so the grey underneath shows as a rim
    // of even width, around the corners too.
    Mask face = RoundRect(U(1.2f), U(1.2f), U(kW - 2.4f), U(kH - 2.4f), U(kRadius - 1.2f));
    c.Fill(face, Paint::Vertical(0, U(kH), Hex(0xFFFFFF), Hex(0xF1EEE6)));
    it = blanks.emplace(Density(), std::move(c)).first;
  }
  return it->second;
}

// Rank 1 is the wild deuce and rank 2 the ordinary one, so both read "2". The empty first entry
// only lets the rank serve directly as the index, with 14 as the ace.
const char* RankText(int rank) {
  static const char* names[] = {"",  "2", "2",  "3", "4", "5", "6", "7",
                                "8", "9", "10", "J", "Q", "K", "A"};
  return (rank >= 1 && rank <= 14) ? names[rank] : "?";
}

// The index of the top-left corner, drawn on its own layer so it can be turned for the other.
constexpr float kIndexW = 56, kIndexH = 104;

Canvas IndexLayer(Fonts& fonts, const std::string& rank, Suit suit, Rgba colour) {
  Canvas layer(static_cast<int>(U(kIndexW)), static_cast<int>(U(kIndexH)));
  const float cx = U(28);
  // Capitals 46 units tall, at most 42 wide.
  int px = static_cast<int>(U(64));
  // The first rendering serves only to measure the natural ink width. The factor is capped at 1,
  // so narrow ranks are not stretched; at density 1, ink 92 pixels wide gives 46 / 92 = 0.5. The
  // inner maximum keeps the division away from zero.
  Text probe = RenderText(fonts, Face::Condensed, px, rank);
  const float squeeze = std::min(1.0f, U(46) / std::max(1.0f, probe.inkW));
  Text t = RenderText(fonts, Face::Condensed, px, rank, 0, squeeze);
  // The centre lies half the ink height below 7 units, so a centred ink box starts at the same
  // height for every rank.
  CentreText(t, cx, U(7) + t.inkH / 2);
  layer.Fill(t.glyphs, colour);
  // At 42 units tall around 78, the symbol covers 57 to 99 and stays inside the layer's 104.
  layer.Fill(SuitMask(suit, cx, U(78), U(42)), colour);
  return layer;
}

void Indices(Canvas& c, Fonts& fonts, const std::string& rank, Suit suit, Rgba colour) {
  Canvas layer = IndexLayer(fonts, rank, suit, colour);
  c.Draw(layer, 0, 0);
  // The turned copy is placed by its top-left corner. At density 1 that is x = 160 - 56 = 104 and
  // y = 216 - 104 = 112, flush with the bottom-right of the card.
  c.DrawRotated180(layer, c.W() - layer.W(), c.H() - layer.H());
}

// Pip places in a 3 x 7 grid: column -1, 0, 1 and row 0..6 from the top.
struct Pip {
  int col;
  // Fractional so a pip can sit midway between two rows, as the sevens and eights need at 1.5 and
  // 4.5.
  float row;
};

// Covers ranks 2 to 10; any other rank yields an empty list, for which Pips draws nothing. The
// seven is the one layout that does not look the same upside down.
std::vector<Pip> PipLayout(int rank) {
  switch (rank) {
    case 2:
      return {{0, 0}, {0, 6}};
    case 3:
      return {{0, 0}, {0, 3}, {0, 6}};
    case 4:
      return {{-1, 0}, {1, 0}, {-1, 6}, {1, 6}};
    case 5:
      return {{-1, 0}, {1, 0}, {0, 3}, {-1, 6}, {1, 6}};
    case 6:
      return {{-1, 0}, {1, 0}, {-1, 3}, {1, 3}, {-1, 6}, {1, 6}};
    case 7:
      return {{-1, 0}, {1, 0}, {0, 1.5f}, {-1, 3}, {1, 3}, {-1, 6}, {1, 6}};
    case 8:
      return {{-1, 0}, {1, 0}, {0, 1.5f}, {-1, 3}, {1, 3}, {0, 4.5f}, {-1, 6}, {1, 6}};
    case 9:
      return {{-1, 0}, {1, 0}, {-1, 2}, {1, 2}, {0, 3}, {-1, 4}, {1, 4}, {-1, 6}, {1, 6}};
    case 10:
      return {{-1, 0}, {1, 0}, {0, 1}, {-1, 2}, {1, 2}, {-1, 4}, {1, 4}, {0, 5}, {-1, 6}, {1, 6}};
    default:
      return {};
  }
}

void Pips(Canvas& c, int rank, Suit suit, Rgba colour) {
  // Rows run from 32 to 184 units, so row 3 falls on 108, the middle of the card, and row 4.5 on
  // 146. Columns stand 15 units apart around x = 80, clear of the wide corner indices.
  const float top = U(32), bottom = U(kH - 32);
  for (const Pip& p : PipLayout(rank)) {
    const float x = U(80 + 15 * static_cast<float>(p.col));
    const float y = top + (bottom - top) * p.row / 6.0f;
    // Pips below the middle row are turned upside down, as on a printed card; the threshold just
    // above 3 keeps the middle row upright.
    c.Fill(SuitMask(suit, x, y, U(20), p.row > 3.01f), colour);
  }
}

void AcePip(Canvas& c, Suit suit, Rgba colour) {
  const float cx = U(80), cy = U(108);
  Mask big = SuitMask(suit, cx, cy, U(54));
  // The shadow has to come before the symbol, because each fill is laid over what is already
  // there. Its drop and blur are pixel counts, not units.
  c.Shadow(big, 0, 2, 3, 0.25f);
  // The gradient spans exactly the 54 units of the symbol, from 30 % towards white at the top to
  // 80 % brightness at the bottom.
  c.Fill(big, Paint::Vertical(cy - U(27), cy + U(27), Shade(colour, 1.3f), Shade(colour, 0.8f)));
}

// Court cards: a framed panel with a headdress, the letter, the suit, mirrored top to bottom.
void Court(Canvas& c, Fonts& fonts, int rank, Suit suit, Rgba ink) {
  const Rgba trim = rank == 13 ? Hex(0xE0A800) : rank == 12 ? Hex(0xC2185B) : Hex(0x1E6FD9);
  const float x = U(54), y = U(16), w = U(52), h = U(kH - 32);
  Mask frame = RoundRect(x, y, w, h, U(6));
  c.Fill(frame, trim);
  Mask inside = RoundRect(x + U(2.5f), y + U(2.5f), w - U(5), h - U(5), U(4));
  // The gradient ends at the middle of the panel, 108 units down; below that the paint holds its
  // last colour.
  c.Fill(inside, Paint::Vertical(y, y + h / 2, Hex(0xFFF8E1), Hex(0xFFE9A8)));
  // The top half on its own layer, then turned for the lower half.
  Canvas half(c.W(), static_cast<int>(U(kH / 2)));
  // The half layer is as wide as the card and is drawn at its origin, so coordinates on it are the
  // same as on the card.
  const float cx = U(80);
  if (rank == 13) {  // crown
    std::vector<Vec> crown = {{cx - U(20), U(52)}, {cx - U(22), U(30)}, {cx - U(11), U(41)},
                              {cx, U(24)},         {cx + U(11), U(41)}, {cx + U(22), U(30)},
                              {cx + U(20), U(52)}};
    Mask m = Polygon(crown);
    half.Fill(m, Paint::Vertical(U(24), U(52), Hex(0xFFE45C), Hex(0xC98A00)));
    // Each jewel sits one unit above a point of the crown: the middle point is at 24 units and its
    // jewel at 23, the outer points at 30 and their jewels at 29.
    for (float bx : {-22.f, 0.f, 22.f})
      half.Fill(Circle(cx + U(bx), U(bx == 0 ? 23 : 29), U(3)), Hex(0xD50F1F));
    // Drawn last so that the band covers the lower edge of the crown.
    half.Fill(RoundRect(cx - U(20), U(48), U(40), U(5), U(1.5f)), Hex(0x9A6A00));
  } else if (rank == 12) {  // tiara with a jewel
    std::vector<Vec> tiara = {{cx - U(21), U(52)},
                              {cx - U(16), U(38)},
                              {cx, U(26)},
                              {cx + U(16), U(38)},
                              {cx + U(21), U(52)}};
    half.Fill(Polygon(tiara), Paint::Vertical(U(26), U(52), Hex(0xFFE45C), Hex(0xC98A00)));
    half.Fill(Circle(cx, U(40), U(5)), Hex(0xC2185B));
    half.Fill(Circle(cx - U(11), U(45), U(2.5f)), Hex(0x1E6FD9));
    half.Fill(Circle(cx + U(11), U(45), U(2.5f)), Hex(0x1E6FD9));
  } else {  // jester's cap with a feather
    std::vector<Vec> cap = {{cx - U(20), U(52)},
                            {cx - U(14), U(34)},
                            {cx + U(6), U(28)},
                            {cx + U(22), U(36)},
                            {cx + U(20), U(52)}};
    half.Fill(Polygon(cap), Paint::Vertical(U(28), U(52), Hex(0x4F8FF0), Hex(0x1846A8)));
    half.Fill(Capsule({cx + U(8), U(30)}, {cx - U(6), U(22)}, U(2.2f)), Hex(0xD50F1F));
    half.Fill(RoundRect(cx - U(20), U(48), U(40), U(5), U(1.5f)), Hex(0xE0A800));
  }
  TextStyle letter;
  letter.fill = Paint::Solid(ink);
  // The cast drops the fraction: 1.2 units give a rim of 1 pixel at density 1 and 2 pixels at
  // density 2.
  letter.rim = static_cast<int>(U(1.2f));
  letter.rimColour = trim;
  DrawText(half, fonts, RankText(rank), static_cast<int>(U(42)), cx, U(71), letter);
  // The symbol ends at about 105.5 units, just short of the 108 where the layer stops, so it is
  // not cut at the seam.
  half.Fill(SuitMask(suit, cx, U(98), U(15)), ink);
  c.Draw(half, 0, 0);
  // Half the card's height is 108 units, so the turned copy starts exactly where the upper one
  // ends.
  c.DrawRotated180(half, 0, c.H() - half.H());
  // A thin bar from 107.2 to 108.8 units hides the line where the halves meet.
  Mask mid = RoundRect(x + U(4), U(kH / 2 - 0.8f), w - U(8), U(1.6f), 0);
  c.Fill(mid, trim, 0.8f);
}

void WildBand(Canvas& c, Fonts& fonts) {
  const float y = U(kH / 2 - 16), h = U(32);
  Mask card = RoundRect(U(1.2f), U(1.2f), U(kW - 2.4f), U(kH - 2.4f), U(kRadius - 1.2f));
  // The band overshoots the card by 4 units on both sides, so its own ends never show. Multiplying
  // by the inner face then trims it and leaves the grey rim visible.
  Mask band = RoundRect(-U(4), y, U(kW + 8), h, 0);
  band.Multiply(card);
  c.Fill(band,
         Paint::Vertical(y, y + h,
                         {{0.0f, Hex(0xB04AE0)}, {0.5f, Hex(0x7B1FA2)}, {1.0f, Hex(0x4A0C6E)}}));
  // Both stripes go into one mask, so they are clipped and filled in a single step.
  Mask edges = Union(RoundRect(-U(4), y, U(kW + 8), U(2.5f), 0),
                     RoundRect(-U(4), y + h - U(2.5f), U(kW + 8), U(2.5f), 0));
  edges.Multiply(card);
  c.Fill(edges, Hex(0xFFC21A));
  TextStyle st;
  st.fill = Paint::Vertical(0, 1, Hex(0xFFFBD0), Hex(0xFFC400));
  st.gradientOnInk = true;
  st.rim = static_cast<int>(U(1.5f));
  st.rimColour = Hex(0x2A0040);
  DrawText(c, fonts, "WILD", static_cast<int>(U(34)), U(kW / 2), y + h / 2, st);
}

// The caller picks the ink, so both decks share this drawing. The sprite takes its ppu from the
// current density when it is built, so SetDensity must come first.
Sprite CardFace(Fonts& fonts, int code, const char* folder, Rgba ink) {
  const int rank = code % 100;
  const Suit suit = static_cast<Suit>(code / 100);
  Sprite s{FaceName(folder, code), Blank()};
  // The wild deuce, rank 1, borrows the pips of a two, while rank itself stays 1 to select the
  // band below. Code 301, for example, is a club with two pips and the band.
  const int shown = rank == 1 ? 2 : rank;
  // The ace must be tested before the court cards, since 14 would also pass the test for 11 and
  // above.
  if (shown == 14) {
    AcePip(s.image, suit, ink);
  } else if (shown >= 11) {
    Court(s.image, fonts, shown, suit, ink);
  } else {
    Pips(s.image, shown, suit, ink);
  }
  // The band goes on before the indices because they overlap: it starts at 92 units, while the
  // corner's suit symbol reaches 99.
  if (rank == 1) WildBand(s.image, fonts);
  Indices(s.image, fonts, RankText(rank), suit, ink);
  return s;
}

Canvas JokerFace(Fonts& fonts) {
  Canvas c = Blank();
  const Rgba purple = Hex(0x6A1B9A);
  // Corner: a star in the rank's place and the word spelled downwards.
  Canvas layer(static_cast<int>(U(kIndexW)), static_cast<int>(U(130)));
  // With an outer radius of 23 around y = 30 the star spans 7 to 53 units at most, which is the
  // range of its gradient, and fits the 60-unit square it is rasterised in.
  const auto star = StarPoints(U(26), U(30), U(23), U(10), 5);
  layer.Fill(Rasterise(0, 0, U(60), U(60), [&](float x, float y) { return SdPolygon(x, y, star); }),
             Paint::Vertical(U(7), U(53), Hex(0xFF5252), Hex(0xB0000F)));
  const char* letters[] = {"J", "O", "K", "E", "R"};
  for (int i = 0; i < 5; ++i) {
    Text t = RenderText(fonts, Face::Condensed, static_cast<int>(U(16)), letters[i]);
    // The letters are centred 13 units apart, at 62, 75, 88, 101 and 114, which the 130-unit layer
    // has room for.
    CentreText(t, U(26), U(62) + U(13) * static_cast<float>(i));
    layer.Fill(t.glyphs, purple);
  }
  c.Draw(layer, 0, 0);
  c.DrawRotated180(layer, c.W() - layer.W(), c.H() - layer.H());
  // Centre: a jester's hat with three bells over the word.
  const float cx = U(80), base = U(112);
  std::vector<Vec> hat = {{cx - U(28), base},         {cx - U(34), base - U(44)},
                          {cx - U(12), base - U(20)}, {cx, base - U(56)},
                          {cx + U(12), base - U(20)}, {cx + U(34), base - U(44)},
                          {cx + U(28), base}};
  Mask hatMask = Polygon(hat);
  c.Shadow(hatMask, 0, 2, 3, 0.3f);
  c.Fill(hatMask, Paint::Vertical(base - U(56), base, Hex(0xD81B60), Hex(0x6A1B9A)));
  // The bells sit on the hat's three tips and must follow the hat to cover its points.
  for (const Vec& b :
       {Vec{cx - U(34), base - U(44)}, Vec{cx, base - U(56)}, Vec{cx + U(34), base - U(44)}}) {
    Mask bell = Circle(b.x, b.y, U(6));
    c.Fill(bell, Paint::Vertical(b.y - U(6), b.y + U(6), Hex(0xFFF08A), Hex(0xE09A00)));
  }
  c.Fill(RoundRect(cx - U(30), base - U(2), U(60), U(9), U(4)), Hex(0xFFC21A));
  TextStyle st;
  st.fill = Paint::Vertical(0, 1, Hex(0xFF5252), Hex(0x8E0000));
  st.gradientOnInk = true;
  st.rim = static_cast<int>(U(1.2f));
  st.rimColour = Hex(0xFFC21A);
  DrawText(c, fonts, "JOKER", static_cast<int>(U(28)), cx, U(136), st);
  return c;
}

Canvas Back() {
  Canvas c(static_cast<int>(U(kW)), static_cast<int>(U(kH)));
  Mask edge = RoundRect(0, 0, U(kW), U(kH), U(kRadius));
  c.Fill(edge, Hex(0x7D7D7D));
  Mask white = RoundRect(U(1.2f), U(1.2f), U(kW - 2.4f), U(kH - 2.4f), U(kRadius - 1.2f));
  c.Fill(white, Hex(0xFFFFFF));
  // Already in pixels, so it is combined with U() values below and not scaled again.
  const float m = U(9);
  Mask field = RoundRect(m, m, U(kW) - 2 * m, U(kH) - 2 * m, U(7));
  c.Fill(field, Paint::Vertical(m, U(kH) - m, Hex(0xD32F2F), Hex(0x8E0E12)));
  // A lattice of thin light diamonds.
  const float cell = U(16);
  Mask lattice = Rasterise(m, m, U(kW) - m, U(kH) - m, [&](float x, float y) {
    // fmod keeps the sign of its first argument, so a large multiple of the cell is added to keep
    // it positive; u and v then run from minus to plus half a cell. The outline of a diamond is
    // where |u| + |v| equals half a cell. With 16-pixel cells, u = 0 and v = -8 gives -0.7, on the
    // line, while u = v = -8 gives 7.3, well off it.
    const float u = std::fmod(x - U(kW / 2) + 1000 * cell, cell) - cell / 2;
    const float v = std::fmod(y - U(kH / 2) + 1000 * cell, cell) - cell / 2;
    return std::fabs(std::fabs(u) + std::fabs(v) - cell / 2) - U(0.7f);
  });
  // Clips the lattice to the rounded corners of the red field.
  lattice.Multiply(field);
  c.Fill(lattice, Rgba{1, 0.85f, 0.8f, 0.35f});
  Mask frame =
      RoundRectRing(m + U(4), m + U(4), U(kW) - 2 * m - U(8), U(kH) - 2 * m - U(8), U(5), U(1.5f));
  c.Fill(frame, Rgba{1, 0.9f, 0.6f, 0.8f});
  // The medallion.
  const float cx = U(kW / 2), cy = U(kH / 2);
  Mask disc = Ellipse(cx, cy, U(38), U(46));
  c.Shadow(disc, 0, 3, 4, 0.5f);
  c.Fill(disc, Paint::Vertical(cy - U(46), cy + U(46), Hex(0xFFF3B0), Hex(0xB86E00)));
  // Five units smaller in both radii, which leaves the gold ellipse showing as a rim.
  Mask inner = Ellipse(cx, cy, U(33), U(41));
  c.Fill(inner, Paint::Vertical(cy - U(41), cy + U(41), Hex(0x22349E), Hex(0x0B1147)));
  Mask spade = SuitMask(Suit::Spade, cx, cy, U(46));
  c.Fill(spade, Paint::Vertical(cy - U(23), cy + U(23), Hex(0xFFF3B0), Hex(0xE0A000)));
  return c;
}

}  // namespace

// Appends 87 sprites at the current density: the back, 14 faces for each of four suits, 14 for
// each of the two recoloured suits, and two jokers. Paths are relative to the set's folder, and
// the caller must have created Cards and Cards4 before saving.
void DrawCards(Fonts& fonts, std::vector<Sprite>& out) {
  out.push_back({"Images/Cards/back", Back()});
  for (int suit = 1; suit <= 4; ++suit) {
    const Rgba ink = SuitColour(static_cast<Suit>(suit));
    out.push_back(CardFace(fonts, suit * 100 + 1, "Images/Cards/", ink));  // the wild deuce
    for (int rank = 2; rank <= 14; ++rank)
      out.push_back(CardFace(fonts, suit * 100 + rank, "Images/Cards/", ink));
  }
  // The four-colour deck draws only the suits whose colour changes; the game takes spades and
  // hearts from the usual faces.
  for (const Suit suit : {Suit::Club, Suit::Diamond}) {
    const int base = static_cast<int>(suit) * 100;
    out.push_back(CardFace(fonts, base + 1, "Images/Cards4/", FourColourInk(suit)));
    for (int rank = 2; rank <= 14; ++rank)
      out.push_back(CardFace(fonts, base + rank, "Images/Cards4/", FourColourInk(suit)));
  }
  // The joker opens under two names; both carry the same face.
  Canvas joker = JokerFace(fonts);
  // This entry takes a copy and the next one moves the canvas away, so their order matters.
  out.push_back({"Images/Cards/00", joker});
  out.push_back({"Images/Cards/0", std::move(joker)});
}

}  // namespace cw::assetgen
