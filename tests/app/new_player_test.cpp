#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backends/desktop/system_clock.hpp"
#include "command_runner.hpp"

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::Has;
using testing::RunCardwright;

namespace fs = std::filesystem;

constexpr const char* kList = "MainView/BG/Safe Box/ScrollView/GameListPanel";
constexpr const char* kTable = "GameView/BG/Safe Box";

CommandResult RunScript(const fs::path& dir, const std::string& script, const std::string& tag) {
  return RunCardwright("--headless --data-dir '" + dir.string() + "' --cache-dir '" +
                           (dir / "cache").string() + "' --script -",
                       script, tag);
}

// The first session of a new player, then the next start on the same data.
TEST(NewPlayer, ScrollsPlaysDoublesGoesBackAndKeepsASettingAcrossARestart) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "new_player_test";
  fs::remove_all(dir);
  const std::string list = kList;
  const std::string table = kTable;
  const std::string first =
      "wait 1\n"
      "dump MainView\n"
      // Up by two rows, then held still so the list does not coast on.
      "drag " +
      list + "/Game4 " + list + "/Game0 " + list + "/Game1 " + list + "/Game0 " + list + "/Game1 " +
      list + "/Game0 " + list + "/Game1 " + list +
      "/Game0\n"
      "wait 2\n"
      "tap " +
      list +
      "/Game8\n"
      "wait 2\n"
      "seed 1\n"
      "tap " +
      table +
      "/DealButton\n"
      "wait 3\n"
      "tap " +
      table +
      "/DealButton\n"
      "wait 5\n"
      "key d\n"
      "wait 1\n"
      "dump " +
      table +
      "/MessageBoard\n"
      "tap " +
      table +
      "/Cards0 Panel/Card3\n"
      "wait 3\n"
      "dump " +
      table +
      "/MessageBoard\n"
      "tap " +
      table +
      "/Lobby\n"
      // The simulated network always has an interstitial: closable after three seconds.
      "wait 4\n"
      "tap AdOverlay/Interstitial/Card/Close\n"
      "wait 1\n"
      "dump " +
      list +
      "/Game8/LastPlayed\n"
      "tap MainView/BG/Safe Box/Option\n"
      "tap MainView/Options/Popup/AutoHold/AutoHoldButton\n"
      "tap MainView/Options/Popup/Close\n";
  // A first start has its bonus due, and its prompt would cover the table at a moment that
  // depends on the wall clock: the bonus is set four hours ahead instead.
  const std::string later = SystemClock().UtcNow().AddHours(4).ToText();
  ASSERT_EQ(RunCardwright("prefs --data-dir '" + dir.string() + "' --set 'BonusTime=" + later + "'",
                          "", "bonus")
                .exitCode,
            0);
  const CommandResult one = RunScript(dir, first, "first");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_TRUE(Has(one.out, "\"name\":\"MainView\",\"active\":true")) << one.out.substr(0, 200);
  EXPECT_TRUE(Has(one.out, "\"text\":\"SELECT HIGHER CARD\"")) << one.out;
  EXPECT_TRUE(Has(one.out, "\"text\":\"YOU WIN\"") || Has(one.out, "\"text\":\"GAME OVER\""));
  EXPECT_TRUE(Has(one.out, "\"name\":\"LastPlayed\",\"active\":true,\"activeInHierarchy\":true"))
      << one.out;

  const CommandResult prefs = RunCardwright("prefs --data-dir '" + dir.string() + "'", "", "prefs");
  EXPECT_TRUE(Has(prefs.out, "\"isAutoHold\": \"False\"")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"LastPlayedGame\": 8")) << prefs.out;

  // The next start: the lobby again; the options open without writing anything.
  const CommandResult two = RunScript(dir,
                                      "wait 1\n"
                                      "dump MainView\n"
                                      "tap MainView/BG/Safe Box/Option\n"
                                      "wait 0.5\n",
                                      "second");
  ASSERT_EQ(two.exitCode, 0) << two.err;
  EXPECT_TRUE(Has(two.out, "\"name\":\"MainView\",\"active\":true"));
  const CommandResult after =
      RunCardwright("prefs --data-dir '" + dir.string() + "'", "", "prefs_after");
  EXPECT_TRUE(Has(after.out, "\"isAutoHold\": \"False\"")) << after.out;
}

}  // namespace
}  // namespace cw::app
