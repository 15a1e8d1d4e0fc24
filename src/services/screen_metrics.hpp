#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace cw {

// The screen in pixels. The safe area is the part no notch or rounded corner covers; its x, y is
// its lower-left corner, counted from the lower-left corner of the screen.
struct ScreenMetrics {
  int width = 0;
  int height = 0;
  int safeX = 0;
  int safeY = 0;
  int safeWidth = 0;
  int safeHeight = 0;
  float dpi = 0.0f;

  friend bool operator==(const ScreenMetrics&, const ScreenMetrics&) = default;
};

// The layout every screen is designed on: 640 x 1136, all of it safe, 326 dpi.
inline constexpr ScreenMetrics kReferenceScreen{640, 1136, 0, 0, 640, 1136, 326.0f};

struct DeviceProfile {
  std::string_view name;
  ScreenMetrics metrics;
};

// A browser's viewport of `cssWidth` x `cssHeight` CSS pixels at `pixelRatio` device pixels each,
// all of it safe: a CSS pixel is a phone's point, 163 to the inch.
inline constexpr float kCssPixelsPerInch = 163.0f;
[[nodiscard]] ScreenMetrics ViewportMetrics(int cssWidth, int cssHeight, float pixelRatio);

// The devices `--device` can pick; the first is the reference layout. `--device` also takes a
// browser's viewport as "WIDTHxHEIGHT@RATIO" (CSS pixels, "360x640@2"), laid out as the page
// lays it out.
std::span<const DeviceProfile> DeviceProfiles();
[[nodiscard]] std::optional<ScreenMetrics> FindDeviceProfile(std::string_view name);

}  // namespace cw
