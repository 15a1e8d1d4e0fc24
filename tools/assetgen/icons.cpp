// The home-screen icon: a spade on a card, on the blue of the lobby, square and opaque so every
// launcher's mask (circle, squircle) cuts it cleanly.
#include <cstdio>
#include <filesystem>

#include "assetgen.hpp"

namespace cw::assetgen {

Canvas DrawIcon(Fonts& fonts, int size) {
  const float s = static_cast<float>(size);
  Canvas c(size, size);
  c.Fill(RoundRect(0, 0, s, s, 0),
         Paint::Radial(s * 0.5f, s * 0.35f, s * 0.8f, Hex(0x2a3ee0), Hex(0x0000b3)));
  // The card stands inside the launchers' safe circle (80 % of the side).
  const float cw = s * 0.44f;
  const float ch = s * 0.58f;
  const float cx = (s - cw) * 0.5f;
  const float cy = (s - ch) * 0.5f;
  const Mask card = RoundRect(cx, cy, cw, ch, s * 0.05f);
  c.Shadow(card, 0, static_cast<int>(s * 0.02f), static_cast<int>(s * 0.03f) + 1, 0.45f);
  c.Fill(card, Paint::Vertical(cy, cy + ch, Hex(0xffffff), Hex(0xe4e8ee)));
  c.Fill(SuitMask(Suit::Spade, s * 0.5f, s * 0.53f, ch * 0.5f), Hex(0x1b1b22));
  TextStyle style;
  style.fill = Paint::Solid(Hex(0x1b1b22));
  DrawText(c, fonts, "A", static_cast<int>(ch * 0.2f), cx + cw * 0.17f, cy + ch * 0.14f, style);
  return c;
}

bool WriteIcons(Fonts& fonts, const std::string& iconDir) {
  std::error_code ec;
  std::filesystem::create_directories(iconDir, ec);
  if (ec) return false;
  for (const int size : {192, 512}) {
    char name[32];
    std::snprintf(name, sizeof name, "/icon-%d.png", size);
    if (!SavePng(DrawIcon(fonts, size), iconDir + name)) return false;
  }
  return true;
}

}  // namespace cw::assetgen
