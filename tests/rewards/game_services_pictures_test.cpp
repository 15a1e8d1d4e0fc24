// The options' LEADERBOARD and ACHIEVEMENTS on the desktop's own client, drawn for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backends/desktop/local_game_services.hpp"
#include "backends/headless/headless_host.hpp"
#include "engagement_fixture.hpp"
#include "settings/preference_keys.hpp"
#include "support/temp_folder.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

TEST(GameServicesPictures, LeaderboardAndAchievementsAfterSomeReports) {
  std::string error;
  ASSERT_TRUE(InitSdl(false, error)) << error;
  {
    test::TempFolder folder;
    test::EngagementFixture fixture;
    LocalGameServices client(folder.Path(), fixture.fakes.Log());
    std::unique_ptr<HeadlessHost> host;
    fixture.beforeGame = [&](Engine& engine) {
      host = std::make_unique<HeadlessHost>(engine, 640, 1136, Vec2{640, 1136});
      engine.Find("MainView")->AddComponent<Image>()->SetColor({0.04f, 0.30f, 0.14f, 1});
      client.Attach(engine, {640, 1136});
    };
    EXPECT_TRUE(fixture.fakes.Preferences().SetLong(kWinTotal.name, 1'234'567));
    Game& game = fixture.Start(nullptr, nullptr, &client);
    ASSERT_TRUE(host->Ready());
    const std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);

    // Signed out: the button asks first; SIGN IN reports the total, then the leaderboard shows.
    game.Services().OnLeaderBoard();
    fixture.driver->Step();
    ASSERT_TRUE(fixture.Tap("GameServicesView/SignInDialog/Panel/SignInButton"));
    fixture.driver->Step();
    fixture.driver->Step();
    ASSERT_TRUE(client.IsSignedIn());
    ASSERT_NE(fixture.engine->FindByPath("GameServicesView/LeaderboardScreen"), nullptr);
    ASSERT_TRUE(host->Screenshot((dir / "rewards_leaderboard.png").string(), error)) << error;
    ASSERT_TRUE(fixture.Tap("GameServicesView/LeaderboardScreen/Panel/CloseButton"));

    // A few rounds' reports, as the table makes them, then the achievements: signed in now, so
    // the screen opens at once.
    for (const std::size_t cls : {8u, 9u, 10u})
      client.ReportProgress(game.Services().HandAchievements()[cls], 100, {});
    client.ReportProgress(game.Services().GameCountAchievements()[0], 100, {});
    fixture.driver->Step();
    game.Services().OnAchievement();
    fixture.driver->Step();
    ASSERT_NE(fixture.engine->FindByPath("GameServicesView/AchievementsScreen"), nullptr);
    ASSERT_TRUE(host->Screenshot((dir / "rewards_achievements.png").string(), error)) << error;
    fixture.Stop();
    host.reset();
  }
  QuitSdl();
}

}  // namespace
}  // namespace cw
