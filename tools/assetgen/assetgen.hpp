// Shared pieces of the asset generator: the sprite record and the drawing passes.
#pragma once

#include <string>
#include <vector>

#include "raster.hpp"
#include "text.hpp"

namespace cw::assetgen {

// The sets of art drawn, in pixels per layout unit: the device draws the one nearest its own
// density, so a picture is never decoded at four times the pixels it shows. The densest is the
// asset folder itself; each other set is a folder of its own inside it (see DensityFolder).
inline constexpr float kDensities[] = {2.0f, 1.0f};
// "" for the densest set, "1x" for one pixel per unit.
std::string DensityFolder(float ppu);

// Pixels per layout unit of the sprites being drawn now.
float Density();
void SetDensity(float ppu);
inline float U(float units) {
  return units * Density();
}

struct Sprite {
  std::string path;  // "Images/..." without extension
  Canvas image;
  float ppu = Density();
  int left = 0, bottom = 0, right = 0, top = 0;  // nine-slice borders in pixels
};

// Suits 1..4 are spades, hearts, clubs and diamonds: black and red alternate in deck order.
enum class Suit { Spade = 1, Heart = 2, Club = 3, Diamond = 4 };
Rgba SuitColour(Suit s);
// A suit symbol `size` pixels tall centred at (cx, cy); `inverted` turns it upside down.
Mask SuitMask(Suit s, float cx, float cy, float size, bool inverted = false);

// Styled text: a filled line with a rim and a soft drop shadow.
struct TextStyle {
  Face face = Face::Bold;
  Paint fill = Paint::Solid({1, 1, 1, 1});
  bool gradientOnInk = false;  // stretch a vertical fill over the ink box
  Rgba rimColour{0, 0, 0, 1};
  int rim = 0;
  int shadow = 0;  // drop and blur in pixels
  float shadowOpacity = 0.5f;
  float squeeze = 1.0f;
};
void DrawText(Canvas& c, Fonts& fonts, const std::string& utf8, int px, float cx, float cy,
              const TextStyle& style);

// A rounded, glossy button body in the given colour filling the rectangle.
void DrawGlossyBody(Canvas& c, float x, float y, float w, float h, float radius, Rgba colour);

void DrawUi(Fonts& fonts, std::vector<Sprite>& out);
void DrawTiles(Fonts& fonts, std::vector<Sprite>& out);
void DrawCards(Fonts& fonts, std::vector<Sprite>& out);

// The enumeration names of the variants, in order, and the title shown for one.

// The twelve sound clips; false when a file cannot be written.
bool WriteSounds(const std::string& soundDir, std::string& report);

// The home-screen icons of the page, icon-192.png and icon-512.png; false when one cannot be
// written.
Canvas DrawIcon(Fonts& fonts, int size);
bool WriteIcons(Fonts& fonts, const std::string& iconDir);

// Composes every sprite of an asset folder on one picture for review.
bool WriteSheet(const std::string& assetDir, const std::string& outPng);

}  // namespace cw::assetgen
