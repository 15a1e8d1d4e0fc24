#pragma once

#include "controller/game_part.hpp"

namespace cw {

class Object;

// The game-services screens (controller/game_services.cpp), and the rating prompt and the store
// page (controller/rating.cpp). The game holds it.
class ServicesMenu : public GamePart {
 public:
  using GamePart::GamePart;

  // In the main start-up, once the lobby is built: the leaderboard and achievements registered
  // with the client, then the silent sign-in; a success stores "Authenticated".
  void StartGameServices();
  // The options' LEADERBOARD and ACHIEVEMENTS: the client's screen, signing in first (with a
  // prompt) when needed; after such a sign-in the score is reported before the screen shows.
  void OnLeaderBoard();
  void OnAchievement();
  // The store page of the game.
  void OnReview();
  // The rating prompt over `view` when `show`: RATE NOW does OnRateNow, LATER nothing.
  void ShowReviewAlert(bool show, Object* view);
  // RATE NOW, of the prompt and of the options: never asked again in this version, then the
  // store page.
  void OnRateNow();
  // For OnLobby's continuation: one draw of 0..99; true when it is 4 or less, the player has not
  // chosen to rate and more than 30 rounds were played in this version.
  bool RollReviewAlert();
};

}  // namespace cw
