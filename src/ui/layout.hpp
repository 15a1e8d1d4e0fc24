#pragma once

#include "engine/geometry.hpp"
#include "services/screen_metrics.hpp"

namespace cw {

// Every screen is laid out on a 640 x 1136 reference screen scaled to the device; a safe area
// wider than tall is laid out on the same screen turned, 1136 x 640.
inline constexpr float kReferenceWidth = 640.0f;
inline constexpr float kReferenceHeight = 1136.0f;
// 640 / 1136 as the layout compares it: a wider safe area is fitted by its height.
inline constexpr float kReferenceAspect = 0.5633803f;
// 1136 / 640: a turned safe area wider than this is fitted by its height.
inline constexpr float kLandscapeAspect = 1.775f;
inline constexpr float kMinBannerHeight = 100.0f;
// What a finger needs: a button drawn at least this big each way, and no text set smaller, in
// layout units. On a phone 360 CSS pixels wide (640 units across) they are 45 and 11.3 CSS
// pixels, over the 44 x 44 and 11 that touch screens ask for.
inline constexpr float kLeastTarget = 80.0f;
inline constexpr int kLeastFont = 20;
inline constexpr float kMaxBannerShare = 0.15f;

// The layout units of one run, all in layout units except `scale` (units per pixel) and
// `screenHeightPx`.
struct Layout {
  float scale = 1.0f;
  Vec2 SAFE_SIZE;
  Vec2 SAFE_POSITION;  // offset of the safe area's centre from the screen's centre
  Vec2 WIN_SIZE;
  float BANNER_HEIGHT = kMinBannerHeight;
  float cameraHalfHeight = 0.0f;  // orthographic camera: one world unit is one layout unit
  float screenHeightPx = 0.0f;
  bool landscape = false;  // laid out on the turned reference

  // The banner ad reported its height in pixels: the strip becomes exactly that tall, without
  // the start-up bounds. Screens built afterwards use it; widgets already placed stay.
  void ReportBannerHeight(float heightPx);
};

// True when a safe area of w x h pixels is wider than tall: it is laid out on the turned
// reference.
bool IsLandscape(float safeWidth, float safeHeight);
// True when a safe area of w x h pixels is wider than its reference, so its height maps to 1136
// units (640 turned); an aspect exactly at the reference is fitted by its width.
bool FitsHeight(float safeWidth, float safeHeight);
// Layout units per pixel for that safe area.
float ScaleFactor(float safeWidth, float safeHeight);

// Computed once at start-up, before any screen is built. A platform that reports an empty safe
// area gets the whole screen as its safe area; an empty screen gets the reference screen.
Layout ComputeLayout(const ScreenMetrics& screen);

// Where popups centre their panel: over the safe area, lifted by half the banner strip.
Vec2 PopupCentre(const Layout& layout);

namespace ui {

// What a screen builder needs of the layout units: the safe area's size and centre, the whole
// screen and the banner strip, as the controller holds them when the screen is built.
struct ScreenUnits {
  Vec2 safeSize;
  Vec2 winSize;
  Vec2 safePosition;
  float bannerHeight = kMinBannerHeight;
};
// Whether the screens are laid out on the turned reference: the safe area is wider than tall.
inline bool IsLandscape(const ScreenUnits& units) {
  return units.safeSize.x > units.safeSize.y;
}

// The dimmer of a popup covers `winSize`; its panel centres on `centre`.
struct PopupFrame {
  Vec2 winSize;
  Vec2 centre;
};
PopupFrame PopupFrameOf(const ScreenUnits& units);
// A popup over a screen wider than tall is laid out for it.
inline bool IsLandscape(const PopupFrame& frame) {
  return frame.winSize.x > frame.winSize.y;
}

}  // namespace ui

}  // namespace cw
