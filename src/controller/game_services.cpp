// The game-services members: the client's side is rewards/game_service_screens.cpp.
#include "controller/services_menu.hpp"
#include "rewards/game_service_screens.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void ServicesMenu::StartGameServices() {
  cw::StartGameServices(_platform.gameServices, [this] {
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kAuthenticated, true));
  });
}

void ServicesMenu::OnLeaderBoard() {
  _sound.Click();
  OpenGameServicesScreen(_platform.gameServices, GameServicesScreen::Leaderboards,
                         [this] { return ReadPreference(_platform.preferences, kWinTotal); });
}

void ServicesMenu::OnAchievement() {
  _sound.Click();
  OpenGameServicesScreen(_platform.gameServices, GameServicesScreen::Achievements,
                         [this] { return ReadPreference(_platform.preferences, kWinTotal); });
}

}  // namespace cw
