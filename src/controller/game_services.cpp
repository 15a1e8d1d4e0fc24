// The game-services members: the client's side is rewards/game_service_screens.cpp.
#include "controller/game.hpp"
#include "controller/services_menu.hpp"
#include "rewards/game_service_screens.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void ServicesMenu::StartGameServices() {
  cw::StartGameServices(_owner.GetPlatform().gameServices, [this] {
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_owner.GetPlatform().preferences, kAuthenticated, true));
  });
}

void ServicesMenu::OnLeaderBoard() {
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  OpenGameServicesScreen(
      _owner.GetPlatform().gameServices, GameServicesScreen::Leaderboards,
      [this] { return ReadPreference(_owner.GetPlatform().preferences, kWinTotal); });
}

void ServicesMenu::OnAchievement() {
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  OpenGameServicesScreen(
      _owner.GetPlatform().gameServices, GameServicesScreen::Achievements,
      [this] { return ReadPreference(_owner.GetPlatform().preferences, kWinTotal); });
}

}  // namespace cw
