// The game-services members: the client's side is rewards/game_service_screens.cpp.
#include "controller/game.hpp"
#include "rewards/game_service_screens.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void Game::StartGameServices() {
  cw::StartGameServices(_platform.gameServices, [this] {
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kAuthenticated, true));
  });
}

void Game::OnLeaderBoard() {
  PlaySound(sounds.buttonSound, 1, 0);
  OpenGameServicesScreen(_platform.gameServices, GameServicesScreen::Leaderboards,
                         [this] { return ReadPreference(_platform.preferences, kWinTotal); });
}

void Game::OnAchievement() {
  PlaySound(sounds.buttonSound, 1, 0);
  OpenGameServicesScreen(_platform.gameServices, GameServicesScreen::Achievements,
                         [this] { return ReadPreference(_platform.preferences, kWinTotal); });
}

}  // namespace cw
