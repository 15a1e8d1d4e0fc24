// A review picture of the generated art, one pixel per layout unit: every sprite at its own size,
// the nine-slice sprites at the sizes the screens use, and the cards at table sizes.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "assetgen.hpp"

namespace cw::assetgen {

namespace {

// Lays the finished sprites out on three pictures so that they can be checked by eye. Load turns
// each usable line of sprites.txt and its PNG into an entry, and WriteSheet places the entries
// with a running x, y cursor: sprites at their own size and stretched ones first, then the cards,
// then fans of five. One canvas variable serves all three pictures, so each must be cropped and
// saved before the next replaces it. Stretching goes through NineSlice, which tints and cuts a
// copy and leaves the entry as loaded.
struct Entry {
  std::string path;
  int w = 0, h = 0;
  float ppu = 1;
  int l = 0, b = 0, r = 0, t = 0;
  Canvas image;
};

// The rectangle must lie inside c, because Pixel does no range check; a negative size gives an
// empty canvas.
Canvas Crop(const Canvas& c, int x, int y, int w, int h) {
  Canvas out(std::max(0, w), std::max(0, h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.Pixel(i, j) = c.Pixel(x + i, y + j);
  return out;
}

// Pixels are premultiplied, so a tint with alpha 1, as every caller here passes, changes the
// colour and leaves coverage alone.
void Tint(Canvas& c, Rgba k) {
  for (int j = 0; j < c.H(); ++j)
    for (int i = 0; i < c.W(); ++i) {
      Rgba& p = c.Pixel(i, j);
      p = {p.r * k.r, p.g * k.g, p.b * k.b, p.a * k.a};
    }
}

// Draws a sprite stretched to w x h layout units with its borders kept (scale: px per unit).
void NineSlice(Canvas& dst, const Entry& e, float x, float y, float w, float h, float scale,
               Rgba tint = {1, 1, 1, 1}) {
  Canvas src = e.image;
  Tint(src, tint);
  // The cuts come from the listed size, not from the image, so w and h in sprites.txt must not
  // exceed the PNG.
  const int sx[4] = {0, e.l, e.w - e.r, e.w};
  const int sy[4] = {0, e.t, e.h - e.b, e.h};
  // Source pixels to target pixels: a 20 px border at ppu 2 and scale 1 is drawn 10 px wide
  // whatever the target size, and the middle takes the rest.
  const float k = scale / e.ppu;
  const float dx[4] = {x, x + static_cast<float>(e.l) * k,
                       x + w * scale - static_cast<float>(e.r) * k, x + w * scale};
  const float dy[4] = {y, y + static_cast<float>(e.t) * k,
                       y + h * scale - static_cast<float>(e.b) * k, y + h * scale};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // A zero border leaves no piece to draw. With all four at zero only the centre remains, and
      // the whole sprite is simply stretched.
      if (sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j]) continue;
      Canvas piece = Crop(src, sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
      dst.DrawScaled(piece, dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
    }
}

bool Load(const std::string& dir, std::vector<Entry>& out) {
  std::ifstream in(std::filesystem::path(dir) / "sprites.txt");
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    Entry e;
    // A line lacking any of the eight fields is skipped, whereas a listed sprite whose PNG does
    // not load fails the whole call.
    if (!(ls >> e.path >> e.w >> e.h >> e.ppu >> e.l >> e.b >> e.r >> e.t)) continue;
    const std::string png = (std::filesystem::path(dir) / (e.path + ".png")).string();
    SDL_Surface* s = IMG_Load(png.c_str());
    if (s == nullptr) return false;
    // RGBA32 means the bytes run R, G, B, A on any machine. The pitch goes along too, since
    // surface rows may be padded.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (rgba == nullptr) return false;
    e.image = Canvas::FromRgba8(static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h,
                                rgba->pitch);
    SDL_FreeSurface(rgba);
    out.push_back(std::move(e));
  }
  return true;
}

}  // namespace

bool WriteSheet(const std::string& assetDir, const std::string& outPng) {
  std::vector<Entry> all;
  if (!Load(assetDir, all)) return false;
  std::map<std::string, const Entry*> byPath;
  // The map points into all, which must not grow or move from here on. If a path is listed twice,
  // the later entry wins.
  for (const Entry& e : all) byPath[e.path] = &e;
  auto get = [&](const std::string& p) -> const Entry* {
    auto it = byPath.find(p);
    return it == byPath.end() ? nullptr : it->second;
  };

  const int width = 1200;
  Canvas sheet(width, 3200);
  // The rectangle overhangs the canvas by 10 px on every side, which keeps its smoothed edge out
  // of the picture.
  sheet.Fill(RoundRect(-10, -10, static_cast<float>(width) + 20, 3220, 0), Rgba{0, 0, 0.7f, 1});

  // Every sprite but the cards, at its own size, packed on shelves.
  float x = 10, y = 10, shelf = 0;
  for (const Entry& e : all) {
    if (e.path.rfind("Images/Cards/", 0) == 0) continue;
    const float w = static_cast<float>(e.w) / e.ppu, h = static_cast<float>(e.h) / e.ppu;
    // Starts a new shelf when the right margin would be crossed: at x 1000 a 200 wide sprite would
    // reach 1200, past 1190. The step down is the tallest sprite of the shelf just filled.
    if (x + w > static_cast<float>(width) - 10) {
      x = 10;
      y += shelf + 10;
      shelf = 0;
    }
    sheet.DrawScaled(e.image, x, y, w, h);
    x += w + 10;
    shelf = std::max(shelf, h);
  }
  y += shelf + 20;

  // Nine-slice sprites at the sizes of the screens.
  struct Use {
    const char* path;
    float w, h;
    Rgba tint;
  };
  const Use uses[] = {
      {"Images/bt_yellow", 180, 70, {1, 1, 1, 1}}, {"Images/bt_green", 80, 70, {1, 1, 1, 1}},
      {"Images/bt_red", 180, 70, {1, 1, 1, 1}},    {"Images/bt_orange", 140, 70, {1, 1, 1, 1}},
      {"Images/bt_pale", 170, 70, {1, 1, 1, 1}},   {"Images/bt_sky", 230, 40, {1, 1, 1, 1}},
      {"Images/bt_gray", 50, 50, {1, 1, 1, 1}},    {"Images/bt_blue", 300, 80, {1, 1, 1, 1}},
      {"Images/bt_green", 230, 120, {1, 1, 1, 1}}, {"Images/rect", 500, 70, {0, 0, 0.6f, 1}},
      {"Images/bt_sky", 316, 60, {1, 1, 1, 1}},    {"Images/popup", 540, 320, {1, 1, 1, 1}}};
  x = 10;
  shelf = 0;
  for (const Use& u : uses) {
    const Entry* e = get(u.path);
    if (e == nullptr) continue;
    if (x + u.w > static_cast<float>(width) - 10) {
      x = 10;
      y += shelf + 10;
      shelf = 0;
    }
    NineSlice(sheet, *e, x, y, u.w, u.h, 1.0f, u.tint);
    // The check mark goes over the grey box at the same spot, so it must be drawn before x moves
    // on.
    if (std::string(u.path) == "Images/bt_gray" && get("Images/bt_check") != nullptr)
      NineSlice(sheet, *get("Images/bt_check"), x, y, 50, 50, 1.0f);
    x += u.w + 10;
    shelf = std::max(shelf, u.h);
  }
  y += shelf + 20;

  // The cards go on a second picture beside the first.
  if (!SavePng(Crop(sheet, 0, 0, width, std::min(sheet.H(), static_cast<int>(y) + 10)), outPng))
    return false;
  sheet = Canvas(width, 3200);
  sheet.Fill(RoundRect(-10, -10, static_cast<float>(width) + 20, 3220, 0), Rgba{0, 0, 0.7f, 1});
  y = 10;

  // Cards at the first hand's size (own size x 0.72), twenty to a row.
  std::vector<const Entry*> cards;
  for (const Entry& e : all)
    if (e.path.rfind("Images/Cards/", 0) == 0) cards.push_back(&e);
  x = 10;
  for (size_t i = 0; i < cards.size(); ++i) {
    const float w = static_cast<float>(cards[i]->w) / cards[i]->ppu * 0.72f;
    const float h = static_cast<float>(cards[i]->h) / cards[i]->ppu * 0.72f;
    if (x + w > static_cast<float>(width) - 10) {
      x = 10;
      // Steps by the height of the card about to be placed, so rows stay clear of each other only
      // while cards share one height.
      y += h + 8;
    }
    sheet.DrawScaled(cards[i]->image, x, y, w, h);
    x += w + 4;
  }
  // Room for the last row, which the loop never steps past.
  y += 170;

  // The further hands' grids, on a third picture: fans of five at the 25- and 50-hand sizes.
  std::string cardsPng = outPng;
  // The position is taken before the insert and reused for the third name, which also starts as a
  // copy of outPng: "a/sheet.png" gives 7, hence "a/sheet_cards.png" and "a/sheet_small.png".
  const size_t dot = cardsPng.rfind(".png");
  cardsPng.insert(dot == std::string::npos ? cardsPng.size() : dot, "_cards");
  if (!SavePng(Crop(sheet, 0, 0, width, std::min(sheet.H(), static_cast<int>(y) + 10)), cardsPng))
    return false;
  const int smallW = 560;
  sheet = Canvas(smallW, 1000);
  sheet.Fill(RoundRect(-10, -10, static_cast<float>(smallW) + 20, 1020, 0), Rgba{0, 0, 0.7f, 1});
  y = 10;
  // Card width and step between cards. The first makes fans of 4 * 28 + 38 = 150 px, three to a
  // row; the second 4 * 13 + 31 = 83 px, five to a row.
  const float grids[][2] = {{38, 28}, {31, 13}};
  for (const auto& g : grids) {
    const float cw = g[0], ch = g[0] * 1.35f, spacing = g[1];
    x = 10;
    // Takes whole fans only, so up to four cards left at the end are not shown.
    for (size_t i = 0; i + 5 <= cards.size(); i += 5) {
      const float fan = 4 * spacing + cw;
      if (x + fan > static_cast<float>(smallW) - 10) {
        x = 10;
        y += ch + 10;
      }
      for (size_t k = 0; k < 5; ++k)
        NineSlice(sheet, *cards[i + k], x + spacing * static_cast<float>(k), y, cw, ch, 1.0f);
      x += fan + 12;
    }
    y += ch + 20;
  }
  std::string smallPng = outPng;
  smallPng.insert(dot == std::string::npos ? smallPng.size() : dot, "_small");
  return SavePng(Crop(sheet, 0, 0, smallW, std::min(sheet.H(), static_cast<int>(y) + 10)),
                 smallPng);
}

}  // namespace cw::assetgen
