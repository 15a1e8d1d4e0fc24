/*
 * Copies the figures of a computed Layout into the public fields that screens are placed by, and
 * keeps the banner strip in step when the screen changes.
 */
#include "controller/layout_units.hpp"

namespace cw {

void LayoutUnits::ComputeLayoutUnits(const ScreenMetrics& screen) {
  _layout = ComputeLayout(screen);
  SAFE_SIZE = _layout.SAFE_SIZE;
  WIN_SIZE = _layout.WIN_SIZE;
  SAFE_POSITION = _layout.SAFE_POSITION;
  cameraSize = _layout.cameraHalfHeight;
}

void LayoutUnits::EstimateBannerHeight() {
  BANNER_HEIGHT = _layout.BANNER_HEIGHT;
}

void LayoutUnits::ReportBannerHeight(float heightPx) {
  _reportedBannerPx = heightPx;
  _layout.ReportBannerHeight(heightPx);
  BANNER_HEIGHT = _layout.BANNER_HEIGHT;
}

// Computing the units replaces the whole layout, so the banner must be applied again afterwards,
// from the remembered pixel height if one was reported.
void LayoutUnits::LayOutAgain(const ScreenMetrics& screen) {
  ComputeLayoutUnits(screen);
  if (_reportedBannerPx) {
    ReportBannerHeight(*_reportedBannerPx);
  } else {
    EstimateBannerHeight();
  }
}

Vec2 LayoutUnits::PopupCentre() const {
  return ui::PopupFrameOf(Units()).centre;
}

ui::ScreenUnits LayoutUnits::Units() const {
  return {SAFE_SIZE, WIN_SIZE, SAFE_POSITION, BANNER_HEIGHT};
}

}  // namespace cw
