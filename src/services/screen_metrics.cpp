/*
 * Turns a device name into screen metrics: an exact match in a fixed table wins, and a name the
 * table lacks is parsed as a browser viewport. Both ways give device pixels, the viewport by
 * scaling its CSS size with the ratio. Nothing here holds mutable state, so calls may come in any
 * order.
 */
#include "services/screen_metrics.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace cw {

namespace {

constexpr std::array<DeviceProfile, 4> kProfiles{{
    {"reference", kReferenceScreen},
    {"phone-tall", {1080, 2400, 0, 0, 1080, 2320, 400.0f}},
    {"tablet", {1536, 2048, 0, 0, 1536, 2048, 264.0f}},
    {"phone-notch", {1170, 2532, 0, 102, 1170, 2289, 460.0f}},
}};

// "WIDTHxHEIGHT@RATIO": whole CSS pixels, a ratio from 1 to 4.
std::optional<ScreenMetrics> ParseViewport(std::string_view name) {
  const std::size_t x = name.find('x');
  const std::size_t at = name.find('@');
  // The x must come before the @: for "360@2x640" the height's length, at - x - 1, would wrap
  // around as an unsigned number.
  if (x == std::string_view::npos || at == std::string_view::npos || at < x) return std::nullopt;
  const auto whole = [](std::string_view digits, int& out) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return error == std::errc{} && end == digits.data() + digits.size() && out >= 100 &&
           out <= 4000;
  };
  int width = 0;
  int height = 0;
  int ratio = 0;
  if (!whole(name.substr(0, x), width) || !whole(name.substr(x + 1, at - x - 1), height))
    return std::nullopt;
  const std::string_view r = name.substr(at + 1);
  const auto [end, error] = std::from_chars(r.data(), r.data() + r.size(), ratio);
  if (error != std::errc{} || end != r.data() + r.size() || ratio < 1 || ratio > 4)
    return std::nullopt;
  return ViewportMetrics(width, height, static_cast<float>(ratio));
}

}  // namespace

ScreenMetrics ViewportMetrics(int cssWidth, int cssHeight, float pixelRatio) {
  ScreenMetrics m;
  // "360x640@2" arrives here as 360, 640 and 2.0 and gives 720 x 1280 pixels at 163 * 2 = 326 dpi.
  m.width = static_cast<int>(std::lround(static_cast<float>(cssWidth) * pixelRatio));
  m.height = static_cast<int>(std::lround(static_cast<float>(cssHeight) * pixelRatio));
  m.safeWidth = m.width;
  m.safeHeight = m.height;
  m.dpi = kCssPixelsPerInch * pixelRatio;
  return m;
}

std::span<const DeviceProfile> DeviceProfiles() {
  return kProfiles;
}

std::optional<ScreenMetrics> FindDeviceProfile(std::string_view name) {
  for (const DeviceProfile& profile : kProfiles) {
    if (profile.name == name) return profile.metrics;
  }
  return ParseViewport(name);
}

}  // namespace cw
