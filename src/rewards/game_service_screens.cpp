/*
 * Registers the game's entries with the client, signs the player in and opens the requested
 * screen. Start-up uses the silent sign-in, while opening a screen asks the player only when
 * nobody is signed in yet. Callbacks are moved into the completions because those run after the
 * calling function has returned.
 */
#include "rewards/game_service_screens.hpp"

#include <utility>
#include <vector>

#include "rewards/game_service_ids.hpp"

namespace cw {

namespace {

void ShowScreen(IGameServices& client, GameServicesScreen screen) {
  // A screen the client cannot show is simply not shown; the player can ask again.
  if (screen == GameServicesScreen::Leaderboards) {
    static_cast<void>(client.ShowLeaderboards());
  } else {
    static_cast<void>(client.ShowAchievements());
  }
}

}  // namespace

void StartGameServices(IGameServices& client, std::function<void()> onSignedIn) {
  const std::vector<GameServiceEntry> leaderboards = LeaderboardEntries();
  const std::vector<GameServiceEntry> achievements = AchievementEntries();
  client.Register(leaderboards, achievements);
  // An empty callback is allowed: it is tested first, since calling an empty std::function throws.
  client.SignInSilently([onSignedIn = std::move(onSignedIn)](SignInStatus status) {
    if (status == SignInStatus::Success && onSignedIn) onSignedIn();
  });
}

void OpenGameServicesScreen(IGameServices& client, GameServicesScreen screen,
                            std::function<std::int64_t()> winTotal) {
  // On this path winTotal is not called and no score is reported.
  if (client.IsSignedIn()) {
    ShowScreen(client, screen);
    return;
  }
  client.SignInWithPrompt([&client, screen, winTotal = std::move(winTotal)](SignInStatus status) {
    if (status != SignInStatus::Success) return;
    // Without a callback the reported score is 0.
    const std::int64_t total = winTotal ? winTotal() : 0;
    client.ReportScore(LeaderboardScore(total), GameServiceIds::leaderboard_total_wins, {});
    ShowScreen(client, screen);
  });
}

}  // namespace cw
