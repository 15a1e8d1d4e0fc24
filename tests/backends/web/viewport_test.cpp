#include "backends/web/viewport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cw {
namespace {

struct Case {
  const char* what;
  Viewport viewport;
  ScreenMetrics expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Viewport, MetricsFollowTheViewportInDevicePixelsWithTheSafeAreaFromBelow) {
  const Case cases[] = {
      {"the reference phone's points at twice the density", {320, 568, 2}, kReferenceScreen},
      {"notch on top and a home bar below",
       {390, 844, 3, 47, 0, 34, 0},
       {1170, 2532, 0, 102, 1170, 2289, 489}},
      {"landscape insets at the sides",
       {844, 390, 3, 0, 47, 21, 47},
       {2532, 1170, 141, 63, 2250, 1107, 489}},
      {"fractional ratio rounds to whole pixels",
       {412, 915, 2.625},
       {1082, 2402, 0, 0, 1082, 2402, 427.875f}},
      {"no ratio counts as one", {360, 640, 0}, {360, 640, 0, 0, 360, 640, 163}},
      {"insets past the screen leave one pixel",
       {100, 100, 1, 80, 0, 80, 0},
       {100, 100, 0, 80, 100, 1, 163}},
      {"a broken inset counts as none",
       {100, 200, 1, kNaN, -5, 10, 0},
       {100, 200, 0, 10, 100, 190, 163}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenMetrics m = MetricsOfViewport(c.viewport);
    EXPECT_EQ(m.width, c.expected.width);
    EXPECT_EQ(m.height, c.expected.height);
    EXPECT_EQ(m.safeX, c.expected.safeX);
    EXPECT_EQ(m.safeY, c.expected.safeY);
    EXPECT_EQ(m.safeWidth, c.expected.safeWidth);
    EXPECT_EQ(m.safeHeight, c.expected.safeHeight);
    EXPECT_FLOAT_EQ(m.dpi, c.expected.dpi);
    // The safe area always lies inside the screen.
    EXPECT_GE(m.safeWidth, 1);
    EXPECT_GE(m.safeHeight, 1);
    EXPECT_LE(m.safeX + m.safeWidth, m.width);
    EXPECT_LE(m.safeY + m.safeHeight, m.height);
  }
}

TEST(Viewport, AnUnknownOrEmptyViewportGivesTheReferenceScreen) {
  const Viewport broken[] = {{0, 0, 1}, {kNaN, 800, 1}, {320, 0.5, 2}, {-320, 568, 2}};
  for (const Viewport& v : broken) EXPECT_EQ(MetricsOfViewport(v), kReferenceScreen);
}

TEST(Viewport, ALandscapeViewportIsLaidOutUpright) {
  struct Turn {
    const char* what;
    Viewport viewport;
    Viewport upright;
  };
  const Turn turns[] = {
      {"a portrait phone stays as it is", {390, 844, 3, 47, 0, 34, 0}, {390, 844, 3, 47, 0, 34, 0}},
      {"a square window stays as it is", {600, 600, 1}, {600, 600, 1}},
      {"a turned phone: the notch's side on top, the home bar below",
       {844, 390, 3, 0, 47, 21, 47},
       {390, 844, 3, 47, 0, 47, 0}},
      {"a notch on one side only", {844, 390, 3, 0, 0, 21, 47}, {390, 844, 3, 47, 0, 21, 0}},
      {"broken insets count as none",
       {844, 390, 2, kNaN, -3, kNaN, 10},
       {390, 844, 2, 10, 0, 0, 0}},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    const Viewport v = UprightViewport(t.viewport);
    EXPECT_DOUBLE_EQ(v.cssWidth, t.upright.cssWidth);
    EXPECT_DOUBLE_EQ(v.cssHeight, t.upright.cssHeight);
    EXPECT_DOUBLE_EQ(v.pixelRatio, t.upright.pixelRatio);
    EXPECT_DOUBLE_EQ(v.insetTop, t.upright.insetTop);
    EXPECT_DOUBLE_EQ(v.insetRight, t.upright.insetRight);
    EXPECT_DOUBLE_EQ(v.insetBottom, t.upright.insetBottom);
    EXPECT_DOUBLE_EQ(v.insetLeft, t.upright.insetLeft);
    // Laid out upright, the game is never wider than tall, so nothing is stretched across.
    const ScreenMetrics m = MetricsOfViewport(v);
    EXPECT_LE(m.width, m.height);
  }
}

}  // namespace
}  // namespace cw
