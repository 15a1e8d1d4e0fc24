#pragma once

#include <optional>

#include "engine/geometry.hpp"
#include "services/screen_metrics.hpp"
#include "ui/layout.hpp"

namespace cw {

// The game's layout units (controller/layout_units.cpp, over ui/layout): the fields every
// screen is placed by, as the game's own.
class LayoutUnits {
 public:
  // Layout units of the reference 640 x 1136 screen scaled to the device, computed once at the
  // early start-up before any screen is built. Only BANNER_HEIGHT changes later.
  Vec2 SAFE_SIZE;
  Vec2 SAFE_POSITION;  // offset of the safe area's centre from the screen's centre
  Vec2 WIN_SIZE;
  float BANNER_HEIGHT = kMinBannerHeight;
  // Half-height of the orthographic camera: one world unit is one layout unit.
  float cameraSize = 0;

  // At the early start-up, before anything is laid out: the scale factor, SAFE_SIZE, WIN_SIZE,
  // SAFE_POSITION and the camera, from the platform's screen metrics.
  void ComputeLayoutUnits(const ScreenMetrics& screen);
  // At the early start-up, before the ads start: the banner strip estimated from the pixel
  // density, kept between 100 units and 15 % of the screen height.
  void EstimateBannerHeight();
  // The banner ad measured itself (pixels): the strip becomes exactly that tall, unbounded.
  // Screens built from now on use it; what is already placed stays.
  void ReportBannerHeight(float heightPx);
  // The screen was resized or turned: the units again from `screen`, the banner strip as the ad
  // reported it (it keeps its height in pixels), else as estimated.
  void LayOutAgain(const ScreenMetrics& screen);
  // Where popups centre their panel: over the safe area, lifted by half the banner strip.
  Vec2 PopupCentre() const;
  // The layout units as they are now, for a screen built now.
  ui::ScreenUnits Units() const;

 private:
  // The layout as computed at the start-up; the public fields above are its working copy.
  Layout _layout;
  std::optional<float> _reportedBannerPx;
};

}  // namespace cw
