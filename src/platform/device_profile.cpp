/*
 * Holds a fixed table of screens, finds one by exact name, and scales a screen to layout units by
 * its safe area.
 */
#include "platform/device_profile.hpp"

#include <array>

namespace cw {

std::span<const DeviceProfile> DeviceProfiles() {
  static const std::array<DeviceProfile, 4> kProfiles{{
      {"reference", 640, 1136, {0, 0, 640, 1136}, 326},
      {"phone-tall", 1080, 2400, {0, 0, 1080, 2320}, 400},
      {"tablet", 1536, 2048, {0, 0, 1536, 2048}, 264},
      {"phone-notch", 1170, 2532, {0, 102, 1170, 2289}, 460},
  }};
  return kProfiles;
}

std::optional<DeviceProfile> FindDeviceProfile(std::string_view name) {
  for (const DeviceProfile& profile : DeviceProfiles()) {
    if (profile.name == name) return profile;
  }
  return std::nullopt;
}

Vec2 LayoutScreenSize(const DeviceProfile& profile) {
  const Rect& safe = profile.safeArea;
  if (safe.w <= 0 || safe.h <= 0) return {640, 1136};
  // For "tablet" the ratio 0.75 exceeds 640/1136, so 1136/2048 gives 852 x 1136; "phone-notch"
  // uses 640/1170 and gives about 640 x 1385.
  const float a = safe.w / safe.h > 0.5633803f ? 1136.0f / safe.h : 640.0f / safe.w;
  return {static_cast<float>(profile.width) * a, static_cast<float>(profile.height) * a};
}

}  // namespace cw
