// The built executable on the simulated ad networks with consent required: the player answers
// the form and leaves a table at once, so the lobby's interstitial is on screen when the ad
// client's second start-up (after the form) asks for the next one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/command_runner.hpp"

namespace cw::app {
namespace {

namespace fs = std::filesystem;

TEST(ConsentInterstitial, LeavingATableRightAfterTheFormStillBringsTheLobbyBack) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "consent_interstitial_test";
  fs::remove_all(dir);
  // The child inherits the environment; ctest runs each test in a process of its own.
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_CONSENT_REQUIRED", "1", 1), 0);
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_LATENCY", "0.5", 1), 0);
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_CLOSE_DELAY", "3", 1), 0);
  const std::string script =
      "wait 3\n"
      "tap AdOverlay/ConsentForm/Card/Consent\n"
      "wait 0.1\n"
      "tap GameView/BG/Safe Box/Lobby\n"
      "wait 4\n"
      "tap AdOverlay/Interstitial/Card/Close\n"
      "wait 1\n"
      "dump MainView\n"
      "quit\n";
  const testing::CommandResult run =
      testing::RunCardwright("--headless --variant jacks_or_better --data-dir '" + dir.string() +
                                 "' --cache-dir '" + (dir / "cache").string() + "' --script -",
                             script, "run");
  unsetenv("CARDWRIGHT_ADS_CONSENT_REQUIRED");
  unsetenv("CARDWRIGHT_ADS_LATENCY");
  unsetenv("CARDWRIGHT_ADS_CLOSE_DELAY");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out.substr(0, 2000);
  EXPECT_NE(run.out.find("{\"name\":\"MainView\",\"active\":true"), std::string::npos)
      << run.out.substr(0, 2000);
}

}  // namespace
}  // namespace cw::app
