/*
 * Checks the screen layout the game controller works out at start-up, for several device profiles,
 * and how a later banner report changes it. Building the fixture runs the controller's early
 * start-up, so the layout values can be read straight afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "game_fixture.hpp"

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

class GameLayout : public testing::TestWithParam<DeviceCase> {};

// The early start-up lays the controller out from the platform's screen metrics.
TEST_P(GameLayout, EarlyStartUpComputesTheWorkedValues) {
  const DeviceCase& c = GetParam();
  const auto screen = FindDeviceProfile(c.device);
  // Stops on an unknown profile name, before the optional is dereferenced.
  ASSERT_TRUE(screen.has_value());
  test::GameFixture f(*screen);
  const Game& g = f.game;
  // The expected values are rounded to two decimals, which can put them up to 0.005 off.
  constexpr float kTol = 0.005f;
  EXPECT_NEAR(g.SAFE_SIZE.x, c.safeSize.x, kTol);
  EXPECT_NEAR(g.SAFE_SIZE.y, c.safeSize.y, kTol);
  EXPECT_NEAR(g.WIN_SIZE.x, c.winSize.x, kTol);
  EXPECT_NEAR(g.WIN_SIZE.y, c.winSize.y, kTol);
  EXPECT_NEAR(g.SAFE_POSITION.x, c.safePosition.x, kTol);
  EXPECT_NEAR(g.SAFE_POSITION.y, c.safePosition.y, kTol);
  EXPECT_NEAR(g.BANNER_HEIGHT, c.bannerHeight, kTol);
  // Half the window's height, as an orthographic camera size counts from the centre to the edge.
  EXPECT_FLOAT_EQ(g.cameraSize, g.WIN_SIZE.y / 2);
  EXPECT_EQ(f.engine.TargetFrameRate(), 60);
  EXPECT_DOUBLE_EQ(f.engine.FixedStep(), 0.005);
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
  test::GameFixture f(*FindDeviceProfile("phone-tall"));
  // 50 px of 2400 on a 1422.22-unit-high screen: 29.63 units, under the start-up floor of 100.
  f.game.ReportBannerHeight(50);
  EXPECT_NEAR(f.game.BANNER_HEIGHT, 1422.222f * 50 / 2400, 0.005f);
  // Popups centre in the safe area left above the strip, so they move up by half its height:
  // -23.70 + 14.81 = -8.89.
  EXPECT_NEAR(f.game.PopupCentre().y, -23.70f + 29.63f / 2, 0.005f);
  // Far above the 15 % cap.
  f.game.ReportBannerHeight(1200);
  EXPECT_NEAR(f.game.BANNER_HEIGHT, 711.11f, 0.005f);
  // The rest of the layout never changes.
  EXPECT_NEAR(f.game.SAFE_SIZE.y, 1374.81f, 0.005f);
}

}  // namespace
}  // namespace cw
