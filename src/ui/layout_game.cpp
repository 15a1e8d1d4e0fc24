// The controller's layout units: computed from the platform's screen metrics at the early
// start-up, before any screen is built, and never again (only the banner strip changes later).
#include "controller/game.hpp"
#include "ui/layout.hpp"

namespace cw {

void Game::ComputeLayoutUnits() {
  _layout = ComputeLayout(ToLayoutScreen(_platform.screen));
  SAFE_SIZE = _layout.SAFE_SIZE;
  WIN_SIZE = _layout.WIN_SIZE;
  SAFE_POSITION = _layout.SAFE_POSITION;
  cameraSize = _layout.cameraHalfHeight;
}

void Game::EstimateBannerHeight() {
  BANNER_HEIGHT = _layout.BANNER_HEIGHT;
}

void Game::ReportBannerHeight(float heightPx) {
  _layout.ReportBannerHeight(heightPx);
  BANNER_HEIGHT = _layout.BANNER_HEIGHT;
}

Vec2 Game::PopupCentre() const {
  return {SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT / 2.0f};
}

}  // namespace cw
