/*
 * Converts between pixels and density-independent pixels and sizes the anchored banner, using one
 * dp-per-pixel ratio for both.
 */
#include "services/ads.hpp"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
float DpPerPixel(const ScreenMetrics& screen) {
  return screen.dpi > 0 ? 160.0f / screen.dpi : 1.0f;
}
}  // namespace

int DpToPixels(const ScreenMetrics& screen, int dp) {
  return static_cast<int>(std::lround(static_cast<float>(dp) / DpPerPixel(screen)));
}

AdSize AnchoredAdaptiveBannerSize(const ScreenMetrics& screen, int widthDp) {
  const float perPixel = DpPerPixel(screen);
  const int screenWidthDp = static_cast<int>(static_cast<float>(screen.width) * perPixel);
  const int width = widthDp == kFullWidth ? screenWidthDp : std::max(0, widthDp);
  int height = static_cast<int>(std::lround(static_cast<float>(width) * 50.0f / 320.0f));
  height = std::clamp(height, 50, 90);
  const int cap = static_cast<int>(static_cast<float>(screen.height) * perPixel * 0.15f);
  // Capping after the clamp lets a short screen go below 50 dp: 300 dp high gives 45. A cap of 0,
  // as from a zero height, is ignored.
  if (cap > 0) height = std::min(height, cap);
  return {width, height};
}

}  // namespace cw
