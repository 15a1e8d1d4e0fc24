#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/geometry.hpp"

namespace cw {

// The screen of a device the game can pretend to run on: pixels, the safe area (lower-left
// corner and size, in pixels) and the density.
struct DeviceProfile {
  std::string_view name;
  int width = 0;
  int height = 0;
  Rect safeArea;
  float dpi = 0;
};

std::span<const DeviceProfile> DeviceProfiles();
std::optional<DeviceProfile> FindDeviceProfile(std::string_view name);

// The whole screen in layout units: the safe area's height maps to 1136 units on screens wider
// than the reference 640 x 1136, its width to 640 units otherwise.
Vec2 LayoutScreenSize(const DeviceProfile& profile);

}  // namespace cw
