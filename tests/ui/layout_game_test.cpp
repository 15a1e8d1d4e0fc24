#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "controller/layout_units.hpp"
#include "support/game_harness.hpp"

namespace cw {
namespace {

struct DeviceCase {
  const char* device;
  Vec2 safeSize;
  Vec2 winSize;
  Vec2 safePosition;
  float bannerHeight;
};

// Found by GoogleTest through the argument's namespace, so failures print the device's name
// instead of raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.device;
}

constexpr float kTol = 0.005f;

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTol) << what;
  EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// The layout units of a device as the early start-up computes them.
LayoutUnits UnitsFor(const ScreenMetrics& screen) {
  LayoutUnits units;
  units.ComputeLayoutUnits(screen);
  units.EstimateBannerHeight();
  return units;
}

class GameLayout : public testing::TestWithParam<DeviceCase> {};

TEST_P(GameLayout, TheUnitsOfEachDeviceAreTheWorkedValues) {
  const DeviceCase& c = GetParam();
  const auto screen = FindDeviceProfile(c.device);
  ASSERT_TRUE(screen.has_value());
  const LayoutUnits units = UnitsFor(*screen);
  ExpectNear(units.SAFE_SIZE, c.safeSize, "safe size");
  ExpectNear(units.WIN_SIZE, c.winSize, "window size");
  ExpectNear(units.SAFE_POSITION, c.safePosition, "safe position");
  EXPECT_NEAR(units.BANNER_HEIGHT, c.bannerHeight, kTol);
  EXPECT_FLOAT_EQ(units.cameraSize, units.WIN_SIZE.y / 2);
}

// The early start-up lays the game out from the platform's screen metrics, and sets the frame
// rate and the fixed step the money counters count on.
TEST_P(GameLayout, TheEarlyStartUpLaysTheGameOutFromThePlatformsScreen) {
  const DeviceCase& c = GetParam();
  const auto screen = FindDeviceProfile(c.device);
  ASSERT_TRUE(screen.has_value());
  test::HeadlessFakes fakes(*screen);
  test::GameHarness harness(fakes.platform);
  test::HarnessStart start;
  start.firstFrame = false;
  const ui::ScreenUnits units = harness.Start(std::move(start)).Units();
  ExpectNear(units.safeSize, c.safeSize, "safe size");
  ExpectNear(units.winSize, c.winSize, "window size");
  ExpectNear(units.safePosition, c.safePosition, "safe position");
  EXPECT_NEAR(units.bannerHeight, c.bannerHeight, kTol);
  EXPECT_EQ(harness.engine->TargetFrameRate(), 60);
  EXPECT_DOUBLE_EQ(harness.engine->FixedStep(), 0.005);
}

// On phone-tall the window is 47.41 units higher than the safe area and the centre moves down by
// half of that, 23.70, so the whole inset is at the top.
INSTANTIATE_TEST_SUITE_P(
    Devices, GameLayout,
    testing::Values(
        DeviceCase{"reference", {640, 1136}, {640, 1136}, {0, 0}, 170.40f},
        DeviceCase{"phone-tall", {640, 1374.81f}, {640, 1422.22f}, {0, -23.70f}, 133.33f},
        DeviceCase{"tablet", {852, 1136}, {852, 1136}, {0, 0}, 100},
        DeviceCase{"phone-notch", {640, 1252.10f}, {640, 1385.03f}, {0, -10.67f}, 141.54f}),
    [](const testing::TestParamInfo<DeviceCase>& param) {
      std::string name = param.param.device;
      for (char& ch : name) {
        // GoogleTest allows only letters, digits and underscores in these names, so phone-tall
        // becomes phone_tall.
        if (ch == '-') ch = '_';
      }
      return name;
    });

TEST(GameLayout, BannerReportSetsTheStripWithoutBoundsAndMovesPopups) {
  LayoutUnits units = UnitsFor(*FindDeviceProfile("phone-tall"));
  // 50 px of 2400 on a 1422.22-unit-high screen: 29.63 units, under the start-up floor of 100.
  units.ReportBannerHeight(50);
  EXPECT_NEAR(units.BANNER_HEIGHT, 1422.222f * 50 / 2400, kTol);
  EXPECT_NEAR(units.PopupCentre().y, -23.70f + 29.63f / 2, kTol);
  // Far above the 15 % cap.
  units.ReportBannerHeight(1200);
  EXPECT_NEAR(units.BANNER_HEIGHT, 711.11f, kTol);
  // The rest of the layout never changes.
  EXPECT_NEAR(units.SAFE_SIZE.y, 1374.81f, kTol);
}

}  // namespace
}  // namespace cw
