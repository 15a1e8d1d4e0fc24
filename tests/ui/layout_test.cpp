#include "ui/layout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cw {
namespace {

struct LayoutCase {
  const char* name;
  ScreenMetrics screen;
  float scale;
  Vec2 safeSize;
  Vec2 winSize;
  Vec2 safePosition;
  float bannerHeight;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class WorkedLayout : public testing::TestWithParam<LayoutCase> {};

// Values to two decimals, as worked out by hand for the device profiles.
TEST_P(WorkedLayout, MatchesHandWorkedValues) {
  const LayoutCase& c = GetParam();
  const Layout layout = ComputeLayout(c.screen);
  constexpr float kTol = 0.005f;
  EXPECT_NEAR(layout.scale, c.scale, 5e-7f);
  EXPECT_NEAR(layout.SAFE_SIZE.x, c.safeSize.x, kTol);
  EXPECT_NEAR(layout.SAFE_SIZE.y, c.safeSize.y, kTol);
  EXPECT_NEAR(layout.WIN_SIZE.x, c.winSize.x, kTol);
  EXPECT_NEAR(layout.WIN_SIZE.y, c.winSize.y, kTol);
  EXPECT_NEAR(layout.SAFE_POSITION.x, c.safePosition.x, kTol);
  EXPECT_NEAR(layout.SAFE_POSITION.y, c.safePosition.y, kTol);
  EXPECT_NEAR(layout.BANNER_HEIGHT, c.bannerHeight, kTol);
  EXPECT_FLOAT_EQ(layout.cameraHalfHeight, layout.WIN_SIZE.y / 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WorkedLayout,
    testing::Values(
        // Reference phone: the 15 % cap holds the banner strip.
        LayoutCase{"reference",
                   {640, 1136, 0, 0, 640, 1136, 326},
                   1.0f,
                   {640, 1136},
                   {640, 1136},
                   {0, 0},
                   170.40f},
        // Tall phone with a bottom inset: keeps 640 units of width, gains height.
        LayoutCase{"tall_phone",
                   {1080, 2400, 0, 0, 1080, 2320, 400},
                   0.592593f,
                   {640, 1374.81f},
                   {640, 1422.22f},
                   {0, -23.70f},
                   133.33f},
        // Tablet: keeps 1136 units of height, gains width; the floor holds the strip.
        LayoutCase{"tablet",
                   {1536, 2048, 0, 0, 1536, 2048, 264},
                   0.554688f,
                   {852, 1136},
                   {852, 1136},
                   {0, 0},
                   100.0f},
        // Notch at the top and home bar at the bottom.
        LayoutCase{"notch",
                   {1170, 2532, 0, 102, 1170, 2289, 460},
                   0.547009f,
                   {640, 1252.10f},
                   {640, 1385.03f},
                   {0, -10.67f},
                   141.54f},
        // Safe area shifted right (a side inset): the offset is measured centre to centre.
        LayoutCase{"side_inset",
                   {1000, 2000, 100, 0, 900, 1700, 160},
                   0.711111f,
                   {640, 1208.89f},
                   {711.11f, 1422.22f},
                   {35.56f, -106.67f},
                   100.0f},
        // A phone on its side, wider than the turned reference: keeps 640 units of height.
        LayoutCase{"turned_phone",
                   {2532, 1170, 0, 0, 2532, 1170, 489},
                   0.547009f,
                   {1385.03f, 640},
                   {1385.03f, 640},
                   {0, 0},
                   100.0f},
        // A tablet on its side, narrower than the turned reference: keeps 1136 units across.
        LayoutCase{"turned_tablet",
                   {2048, 1536, 0, 0, 2048, 1536, 264},
                   0.554688f,
                   {1136, 852},
                   {1136, 852},
                   {0, 0},
                   100.0f}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(ScaleFactor, AspectExactlyAtTheThresholdTakesTheWidthBranch) {
  // 5633803 / 10000000 is exactly the threshold; one pixel wider is past it.
  EXPECT_FALSE(FitsHeight(5633803.0f, 10000000.0f));
  EXPECT_TRUE(FitsHeight(5633804.0f, 10000000.0f));
  EXPECT_FALSE(FitsHeight(640.0f, 1136.0f));
  EXPECT_FALSE(FitsHeight(1280.0f, 2272.0f));
  EXPECT_EQ(ScaleFactor(5633803.0f, 10000000.0f), 640.0f / 5633803.0f);
  EXPECT_EQ(ScaleFactor(5633804.0f, 10000000.0f), 1136.0f / 10000000.0f);
  // Wider than tall is laid out on the turned reference, 1136 x 640: 1775 / 1000 is its aspect.
  EXPECT_TRUE(IsLandscape(641.0f, 640.0f));
  EXPECT_FALSE(IsLandscape(640.0f, 640.0f));
  EXPECT_FALSE(FitsHeight(1775.0f, 1000.0f));
  EXPECT_TRUE(FitsHeight(1776.0f, 1000.0f));
  EXPECT_EQ(ScaleFactor(1775.0f, 1000.0f), 1136.0f / 1775.0f);
  EXPECT_EQ(ScaleFactor(1776.0f, 1000.0f), 640.0f / 1000.0f);
  // A square is upright, wider than the upright reference: fitted by its height.
  EXPECT_FALSE(IsLandscape(1000.0f, 1000.0f));
  EXPECT_EQ(ScaleFactor(1000.0f, 1000.0f), 1136.0f / 1000.0f);
}

TEST(BannerHeight, StaysWithinItsBoundsAtStartUp) {
  // Low density: a x dpi x 90 / 160 = 45, raised to the floor.
  EXPECT_FLOAT_EQ(ComputeLayout({640, 1136, 0, 0, 640, 1136, 80}).BANNER_HEIGHT, 100.0f);
  // Between the bounds: 1 x 240 x 90 / 160 = 135.
  EXPECT_FLOAT_EQ(ComputeLayout({640, 1136, 0, 0, 640, 1136, 240}).BANNER_HEIGHT, 135.0f);
  // Very high density: capped at 15 % of the screen height.
  EXPECT_NEAR(ComputeLayout({640, 1136, 0, 0, 640, 1136, 1000}).BANNER_HEIGHT, 170.4f, 1e-3f);
  // A landscape safe area is laid out turned: 1136 units across, the cap 15 % of the height.
  const Layout turned = ComputeLayout({640, 600, 0, 0, 640, 600, 1000});
  EXPECT_TRUE(turned.landscape);
  EXPECT_NEAR(turned.BANNER_HEIGHT, 0.15f * 1136.0f * 600.0f / 640.0f, 1e-3f);
}

TEST(BannerHeight, ReportSetsItWithoutBounds) {
  Layout layout = ComputeLayout({1080, 2400, 0, 0, 1080, 2320, 400});
  layout.ReportBannerHeight(100.0f);  // the strip: 1422.22 x 100 / 2400
  EXPECT_NEAR(layout.BANNER_HEIGHT, 59.26f, 0.005f);
  layout.ReportBannerHeight(2000.0f);  // far above 15 % of the screen
  EXPECT_NEAR(layout.BANNER_HEIGHT, 1185.19f, 0.005f);
  layout.ReportBannerHeight(0.0f);
  EXPECT_FLOAT_EQ(layout.BANNER_HEIGHT, 0.0f);
  // The rest of the layout is untouched by a report.
  EXPECT_NEAR(layout.WIN_SIZE.y, 1422.22f, 0.005f);
  EXPECT_NEAR(layout.SAFE_POSITION.y, -23.70f, 0.005f);
}

TEST(PopupCentre, SitsOverTheSafeAreaLiftedByHalfTheBanner) {
  const Layout notch = ComputeLayout({1170, 2532, 0, 102, 1170, 2289, 460});
  const Vec2 centre = PopupCentre(notch);
  EXPECT_NEAR(centre.x, 0.0f, 0.005f);
  EXPECT_NEAR(centre.y, -10.67f + 141.54f / 2.0f, 0.005f);

  Layout inset = ComputeLayout({1000, 2000, 100, 0, 900, 1700, 160});
  inset.ReportBannerHeight(300.0f);  // the strip: 1422.22 x 300 / 2000 = 213.33
  const Vec2 moved = PopupCentre(inset);
  EXPECT_NEAR(moved.x, 35.56f, 0.005f);
  EXPECT_NEAR(moved.y, -106.67f + 213.33f / 2.0f, 0.005f);
}

TEST(ComputeLayout, EmptySafeAreaFallsBackToTheWholeScreen) {
  const Layout layout = ComputeLayout({1080, 2400, 0, 0, 0, 0, 400});
  EXPECT_NEAR(layout.scale, 640.0f / 1080.0f, 1e-7f);
  EXPECT_FLOAT_EQ(layout.SAFE_SIZE.x, layout.WIN_SIZE.x);
  EXPECT_FLOAT_EQ(layout.SAFE_SIZE.y, layout.WIN_SIZE.y);
  EXPECT_FLOAT_EQ(layout.SAFE_POSITION.x, 0.0f);
  EXPECT_FLOAT_EQ(layout.SAFE_POSITION.y, 0.0f);
}

TEST(ComputeLayout, EmptyScreenFallsBackToTheReferenceScreen) {
  Layout layout = ComputeLayout({0, 0, 0, 0, 0, 0, 0});
  EXPECT_FLOAT_EQ(layout.scale, 1.0f);
  EXPECT_FLOAT_EQ(layout.WIN_SIZE.x, 640.0f);
  EXPECT_FLOAT_EQ(layout.WIN_SIZE.y, 1136.0f);
  EXPECT_FLOAT_EQ(layout.BANNER_HEIGHT, 100.0f);
  layout.ReportBannerHeight(50.0f);
  EXPECT_FLOAT_EQ(layout.BANNER_HEIGHT, 50.0f);
}

}  // namespace
}  // namespace cw
