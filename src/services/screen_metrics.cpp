/*
 * Keeps a fixed table of device screens and finds one by its exact, case-sensitive name.
 */
#include "services/screen_metrics.hpp"

#include <array>

namespace cw {

namespace {

// Fields follow ScreenMetrics order: "phone-notch" is safe from 102 up to 102 + 2289 = 2391 of
// 2532.
constexpr std::array<DeviceProfile, 4> kProfiles{{
    {"reference", kReferenceScreen},
    {"phone-tall", {1080, 2400, 0, 0, 1080, 2320, 400.0f}},
    {"tablet", {1536, 2048, 0, 0, 1536, 2048, 264.0f}},
    {"phone-notch", {1170, 2532, 0, 102, 1170, 2289, 460.0f}},
}};

}  // namespace

std::span<const DeviceProfile> DeviceProfiles() {
  return kProfiles;
}

std::optional<ScreenMetrics> FindDeviceProfile(std::string_view name) {
  for (const DeviceProfile& profile : kProfiles) {
    if (profile.name == name) return profile.metrics;
  }
  return std::nullopt;
}

}  // namespace cw
