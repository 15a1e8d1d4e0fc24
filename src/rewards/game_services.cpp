// The game-services client from the game's side: registration and the silent sign-in at start-up,
// and the options' two screens. The client's completions run during a later frame.
#include "controller/game.hpp"
#include "controller/preference_keys.hpp"

namespace cw {

namespace {

enum class Screen { Leaderboards, Achievements };

void ShowScreen(IGameServices& client, Screen screen) {
  if (screen == Screen::Leaderboards) {
    client.ShowLeaderboards();
  } else {
    client.ShowAchievements();
  }
}

// Signed in: the screen at once. Otherwise a sign-in that may ask the player; only a success
// goes on, reporting the score first so the screen shows the player's total.
void OpenScreen(Game& game, Screen screen) {
  game.PlaySound(game.buttonSound, 1, 0);
  IGameServices& client = game.GetPlatform().gameServices;
  if (client.IsSignedIn()) {
    ShowScreen(client, screen);
    return;
  }
  client.SignInWithPrompt([&game, &client, screen](SignInStatus status) {
    if (status != SignInStatus::Success) return;
    const std::int64_t winTotal = ReadPreference(game.GetPlatform().preferences, kWinTotal);
    client.ReportScore(LeaderboardScore(winTotal), GameServiceIds::leaderboard_total_wins, {});
    ShowScreen(client, screen);
  });
}

}  // namespace

void Game::StartGameServices() {
  IGameServices& client = _platform.gameServices;
  const std::vector<GameServiceEntry> leaderboards = LeaderboardEntries();
  const std::vector<GameServiceEntry> achievements = AchievementEntries();
  client.Register(leaderboards, achievements);
  client.SignInSilently([this](SignInStatus status) {
    if (status == SignInStatus::Success)
      // A failed save reaches the player through the save watch.
      static_cast<void>(WritePreference(_platform.preferences, kAuthenticated, true));
  });
}

void Game::OnLeaderBoard() {
  OpenScreen(*this, Screen::Leaderboards);
}

void Game::OnAchievement() {
  OpenScreen(*this, Screen::Achievements);
}

}  // namespace cw
