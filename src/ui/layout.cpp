/*
 * Turns the platform's pixel metrics into layout units. ComputeLayout repairs empty sizes, takes
 * one scale from ScaleFactor and multiplies every length by it, so the later steps need no aspect
 * checks. The stored window and pixel heights then let ReportBannerHeight convert a banner's
 * pixels, and both popup helpers use the resulting strip.
 */
#include "ui/layout.hpp"

#include <algorithm>

namespace cw {

void Layout::ReportBannerHeight(float heightPx) {
  // Without a pixel height, as before ComputeLayout has run, there is nothing to divide by and the
  // strip keeps its height.
  if (screenHeightPx <= 0.0f) return;
  BANNER_HEIGHT = WIN_SIZE.y * heightPx / screenHeightPx;
}

bool IsLandscape(float safeWidth, float safeHeight) {
  return safeWidth > safeHeight;
}

bool FitsHeight(float safeWidth, float safeHeight) {
  const float aspect = safeWidth / safeHeight;
  return IsLandscape(safeWidth, safeHeight) ? aspect > kLandscapeAspect : aspect > kReferenceAspect;
}

// The side with room to spare is never the one fitted, so the whole reference stays inside: 768 x
// 1024 gives 1136 / 1024 = 1.109 and a safe area 852 units wide. Both sizes must be above zero.
float ScaleFactor(float safeWidth, float safeHeight) {
  const bool turned = IsLandscape(safeWidth, safeHeight);
  const float across = turned ? kReferenceHeight : kReferenceWidth;
  const float up = turned ? kReferenceWidth : kReferenceHeight;
  if (FitsHeight(safeWidth, safeHeight)) return up / safeHeight;
  return across / safeWidth;
}

Layout ComputeLayout(const ScreenMetrics& metrics) {
  ScreenMetrics screen = metrics;
  if (screen.width <= 0 || screen.height <= 0) {
    screen.width = static_cast<int>(kReferenceWidth);
    screen.height = static_cast<int>(kReferenceHeight);
  }
  // Checked after the screen's own repair, so the copied size is positive.
  if (screen.safeWidth <= 0 || screen.safeHeight <= 0) {
    screen.safeX = 0;
    screen.safeY = 0;
    screen.safeWidth = screen.width;
    screen.safeHeight = screen.height;
  }
  // In pixels, as the layout computes with them.
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  const float safeWidth = static_cast<float>(screen.safeWidth);
  const float safeHeight = static_cast<float>(screen.safeHeight);

  Layout layout;
  const float a = ScaleFactor(safeWidth, safeHeight);
  layout.scale = a;
  layout.landscape = IsLandscape(safeWidth, safeHeight);
  layout.SAFE_SIZE = {safeWidth * a, safeHeight * a};
  layout.WIN_SIZE = {width * a, height * a};
  layout.SAFE_POSITION =
      Vec2{static_cast<float>(screen.safeX) * a, static_cast<float>(screen.safeY) * a} -
      (layout.WIN_SIZE - layout.SAFE_SIZE) / 2.0f;
  layout.cameraHalfHeight = layout.WIN_SIZE.y / 2.0f;
  // 90 points of a 160-dpi screen, kept between 100 units and 15 % of the screen (the floor wins).
  layout.BANNER_HEIGHT =
      std::max(std::min(a * screen.dpi * 90.0f / 160.0f, kMaxBannerShare * layout.WIN_SIZE.y),
               kMinBannerHeight);
  layout.screenHeightPx = height;
  return layout;
}

// With a 1136-unit safe area and a strip of 100, the free part runs from -468 to 568, so its
// middle is 50 up.
Vec2 PopupCentre(const Layout& layout) {
  return {layout.SAFE_POSITION.x, layout.SAFE_POSITION.y + layout.BANNER_HEIGHT / 2.0f};
}

ui::PopupFrame ui::PopupFrameOf(const ScreenUnits& units) {
  return {units.winSize, {units.safePosition.x, units.safePosition.y + units.bannerHeight / 2.0f}};
}

}  // namespace cw
