#include "ui/layout.hpp"

#include <algorithm>

namespace cw {

void Layout::ReportBannerHeight(float heightPx) {
  if (screenHeightPx <= 0.0f) return;
  BANNER_HEIGHT = WIN_SIZE.y * heightPx / screenHeightPx;
}

bool FitsHeight(float safeWidth, float safeHeight) {
  return safeWidth / safeHeight > kReferenceAspect;
}

float ScaleFactor(float safeWidth, float safeHeight) {
  if (FitsHeight(safeWidth, safeHeight)) return kReferenceHeight / safeHeight;
  return kReferenceWidth / safeWidth;
}

Layout ComputeLayout(const LayoutScreen& input) {
  LayoutScreen screen = input;
  if (screen.width <= 0.0f || screen.height <= 0.0f) {
    screen.width = kReferenceWidth;
    screen.height = kReferenceHeight;
  }
  if (screen.safeWidth <= 0.0f || screen.safeHeight <= 0.0f) {
    screen.safeX = 0.0f;
    screen.safeY = 0.0f;
    screen.safeWidth = screen.width;
    screen.safeHeight = screen.height;
  }

  Layout layout;
  const float a = ScaleFactor(screen.safeWidth, screen.safeHeight);
  layout.scale = a;
  layout.SAFE_SIZE = {screen.safeWidth * a, screen.safeHeight * a};
  layout.WIN_SIZE = {screen.width * a, screen.height * a};
  layout.SAFE_POSITION =
      Vec2{screen.safeX * a, screen.safeY * a} - (layout.WIN_SIZE - layout.SAFE_SIZE) / 2.0f;
  layout.cameraHalfHeight = layout.WIN_SIZE.y / 2.0f;
  // 90 points of a 160-dpi screen, kept between 100 units and 15 % of the screen (the floor wins).
  layout.BANNER_HEIGHT =
      std::max(std::min(a * screen.dpi * 90.0f / 160.0f, kMaxBannerShare * layout.WIN_SIZE.y),
               kMinBannerHeight);
  layout.screenHeightPx = screen.height;
  return layout;
}

Vec2 PopupCentre(const Layout& layout) {
  return {layout.SAFE_POSITION.x, layout.SAFE_POSITION.y + layout.BANNER_HEIGHT / 2.0f};
}

ui::PopupFrame ui::PopupFrameOf(const ScreenUnits& units) {
  return {units.winSize, {units.safePosition.x, units.safePosition.y + units.bannerHeight / 2.0f}};
}

}  // namespace cw
