/*
 * Checks how MetricsOfViewport turns a viewport in points, with a pixel ratio and edge insets,
 * into screen metrics in device pixels. A table compares each field for ordinary and odd inputs,
 * and also checks that the safe area stays inside the screen. Separate tests cover the fallback to
 * kReferenceScreen and a landscape phone.
 */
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
  // Insets run top, right, bottom, left, in points. safeY is measured from the bottom edge: in the
  // notch row it is 34 * 3 = 102, and the height left is 2532 - 102 - 141 = 2289. Density is 163
  // per unit of ratio, so 2.625 gives 427.875.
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
  // One bad side is enough to lose the whole viewport. Half a point at ratio 2 would still make
  // one pixel, yet it counts as empty.
  const Viewport broken[] = {{0, 0, 1}, {kNaN, 800, 1}, {320, 0.5, 2}, {-320, 568, 2}};
  for (const Viewport& v : broken) EXPECT_EQ(MetricsOfViewport(v), kReferenceScreen);
}

// A turned phone is laid out turned: its safe area is wider than tall, with the notch's and the
// home bar's insets where they are.
TEST(Viewport, ALandscapeViewportIsLaidOutLandscape) {
  const ScreenMetrics m = MetricsOfViewport({844, 390, 3, 0, 47, 21, 47});
  EXPECT_EQ(m.width, 2532);
  EXPECT_EQ(m.height, 1170);
  EXPECT_EQ(m.safeX, 141);
  EXPECT_EQ(m.safeY, 63);
  // Both side insets come off the width: 2 * 47 * 3 = 282.
  EXPECT_EQ(m.safeWidth, 2532 - 282);
  EXPECT_EQ(m.safeHeight, 1170 - 63);
  EXPECT_GT(m.safeWidth, m.safeHeight);
}

}  // namespace
}  // namespace cw
