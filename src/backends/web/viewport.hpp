#pragma once

#include "services/screen_metrics.hpp"

namespace cw {

// What the page knows of its screen: the viewport in CSS pixels, the device pixel ratio and the
// safe-area insets (CSS env(safe-area-inset-*)), in CSS pixels too.
struct Viewport {
  double cssWidth = 0;
  double cssHeight = 0;
  double pixelRatio = 1;
  double insetTop = 0;
  double insetRight = 0;
  double insetBottom = 0;
  double insetLeft = 0;
};

// The screen metrics of a viewport, in device pixels: the canvas fills the viewport, and the safe
// area is what the insets leave (its origin at the lower left, as the layout counts). A viewport
// too small or unknown gives the reference screen; insets larger than the screen are cut.
ScreenMetrics MetricsOfViewport(const Viewport& viewport);

}  // namespace cw
