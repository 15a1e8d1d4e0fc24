// The local game-services client's panels drawn over a game scene, saved as pictures for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/local_game_services.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/headless/script_runner.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "root_views.hpp"
#include "support/offscreen_test.hpp"
#include "support/temp_folder.hpp"
#include "widgets/image.hpp"

namespace cw {
namespace {

// The world is centred on the origin, so its bottom edge lies at y = -568.
constexpr Vec2 kWin{640, 1136};
constexpr Color kFelt{0.04f, 0.30f, 0.14f, 1};

// Puts the local client's panels over a plain green scene. A test changes the client, steps the
// driver, renders, and only then reads pixels or saves a picture, since the picture changes only
// when rendered.
class GameServicesPictures : public test::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this one must stop
    // by itself before using the engine.
    if (HasFatalFailure()) return;
    // The root views come first: the next line looks up MainView and uses the result unchecked.
    app::CreateRootViews(*engine, kWin);
    engine->Find("MainView")->AddComponent<Image>()->SetColor(kFelt);
    client = std::make_unique<LocalGameServices>(folder.Path(), log);
    client->Attach(*engine, kWin);
    const std::vector<GameServiceEntry> boards = {{"total", "TOTAL WINNINGS"}};
    std::vector<GameServiceEntry> achievements;
    for (const char* name :
         {"ROYAL FLUSH", "FOUR DEUCES", "FIVE ACES", "FIVE OF A KIND", "STRAIGHT FLUSH",
          "FOUR ACES", "FOUR OF A KIND", "FULL HOUSE", "FLUSH", "STRAIGHT", "THREE OF A KIND",
          "5 GAMES", "10 GAMES", "15 GAMES", "20 GAMES"}) {
      achievements.push_back({"id " + std::string(name), name});
    }
    client->Register(boards, achievements);
  }
  void TearDown() override {
    // The client is attached to the base fixture's engine, so it goes before the base is torn
    // down.
    client.reset();
    OffscreenTest::TearDown();
  }

  // Saved under the build folder for a person to look at; the picture is also checked here.
  std::string Shoot(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / "screenshots";
    // With an error code this call does not throw; if the folder is missing, the screenshot check
    // below reports it.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string file = (dir / name).string();
    std::string error;
    EXPECT_TRUE(host->Screenshot(file, error)) << error;
    return file;
  }
  Color At(float x, float y) {
    const Vec2 p = host->WorldToPixel({x, y});
    return host->Target().Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void Tap(const std::string& path) {
    std::ostringstream out;
    ScriptRunner runner(*engine, *driver, nullptr);
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(runner.RunLine("tap " + path, out).ok) << path;
  }

  test::TempFolder folder;
  RecordingLog log;
  std::unique_ptr<LocalGameServices> client;
};

TEST_F(GameServicesPictures, SignInDialogLeaderboardAndAchievements) {
  host->Render();
  // A point 38 units above the bottom edge, outside the panels, serves as the reference for dimmed
  // and restored game colours.
  const Color felt = At(0, -530);
  client->SignInWithPrompt(nullptr);
  driver->Step();
  host->Render();
  // The dimmer darkens the game around the panel.
  const Color dimmed = At(0, -530);
  EXPECT_LT(dimmed.g, felt.g * 0.5f);
  Shoot("game_services_sign_in.png");

  Tap("GameServicesView/SignInDialog/Panel/SignInButton");
  driver->Step();
  ASSERT_TRUE(client->IsSignedIn());
  // The cast makes the product 64-bit: 12,345,670,000 does not fit in 32 bits.
  client->ReportScore(std::int64_t{1234567} * 10000, "total", nullptr);
  // Paired with names by index: entries 6 to 12 are complete, 13 ("15 GAMES") stands at 60, and
  // the rest are zero.
  const double progress[] = {0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 100, 100, 100, 60, 0};
  const char* names[] = {"ROYAL FLUSH",    "FOUR DEUCES", "FIVE ACES",       "FIVE OF A KIND",
                         "STRAIGHT FLUSH", "FOUR ACES",   "FOUR OF A KIND",  "FULL HOUSE",
                         "FLUSH",          "STRAIGHT",    "THREE OF A KIND", "5 GAMES",
                         "10 GAMES",       "15 GAMES",    "20 GAMES"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // Zero entries are not reported at all, so the list also shows achievements that have had no
    // report. The id must be built as in SetUp to match a registered one.
    if (progress[i] > 0)
      client->ReportProgress("id " + std::string(names[i]), progress[i], nullptr);
  }
  driver->Step();

  ASSERT_TRUE(client->ShowLeaderboards());
  driver->Step();
  host->Render();
  Shoot("game_services_leaderboard.png");
  Tap("GameServicesView/LeaderboardScreen/Panel/CloseButton");
  driver->Step();
  host->Render();
  EXPECT_EQ(At(0, -530), felt);  // closed: the game shows again

  ASSERT_TRUE(client->ShowAchievements());
  driver->Step();
  host->Render();
  Shoot("game_services_achievements.png");
  // Scrolled to the end of the list.
  std::ostringstream out;
  ScriptRunner runner(*engine, *driver, nullptr);
  // Dragging the seventh row up to the title pulls the later rows into view.
  ASSERT_TRUE(runner
                  .RunLine("drag GameServicesView/AchievementsScreen/Panel/List/Content/Row6 > "
                           "GameServicesView/AchievementsScreen/Panel/Title",
                           out)
                  .ok);
  // Lets two seconds of game time pass after the drag before the picture is taken.
  driver->StepSeconds(2);
  host->Render();
  Shoot("game_services_achievements_scrolled.png");
}

}  // namespace
}  // namespace cw
