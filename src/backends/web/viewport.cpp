#include "backends/web/viewport.hpp"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {

// A CSS pixel is a phone's point: 163 of them to the inch, as on the phone the layout is drawn
// for (640 x 1136 at 326 dpi is 320 x 568 points at a ratio of 2).
constexpr double kPointsPerInch = 163.0;

int Pixels(double css, double ratio) {
  return static_cast<int>(std::lround(std::max(0.0, css) * ratio));
}

}  // namespace

ScreenMetrics MetricsOfViewport(const Viewport& viewport) {
  const double ratio =
      std::isfinite(viewport.pixelRatio) && viewport.pixelRatio > 0 ? viewport.pixelRatio : 1.0;
  if (!std::isfinite(viewport.cssWidth) || !std::isfinite(viewport.cssHeight) ||
      viewport.cssWidth < 1 || viewport.cssHeight < 1) {
    return kReferenceScreen;
  }
  ScreenMetrics m;
  m.width = std::max(1, Pixels(viewport.cssWidth, ratio));
  m.height = std::max(1, Pixels(viewport.cssHeight, ratio));
  const auto inset = [&](double css) { return std::isfinite(css) ? Pixels(css, ratio) : 0; };
  const int left = std::min(inset(viewport.insetLeft), m.width - 1);
  const int right = std::min(inset(viewport.insetRight), m.width - 1 - left);
  const int bottom = std::min(inset(viewport.insetBottom), m.height - 1);
  const int top = std::min(inset(viewport.insetTop), m.height - 1 - bottom);
  m.safeX = left;
  m.safeY = bottom;
  m.safeWidth = m.width - left - right;
  m.safeHeight = m.height - top - bottom;
  m.dpi = static_cast<float>(kPointsPerInch * ratio);
  return m;
}

}  // namespace cw
