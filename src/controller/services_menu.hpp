#pragma once

#include <array>
#include <string>
#include <utility>

#include "controller/dialog_port.hpp"
#include "controller/sounds.hpp"
#include "rewards/game_service_ids.hpp"

namespace cw {

class Engine;
class Object;
struct Platform;

// The game-services screens (controller/game_services.cpp), and the rating prompt and the store
// page (controller/rating.cpp). The game holds it.
class ServicesMenu {
 public:
  // `isReview` is the game's flag for the player having chosen to rate; RATE NOW sets it.
  ServicesMenu(const Platform& platform, Engine& engine, SoundPort sound, DialogPort dialogs,
               bool& isReview)
      : _platform(platform),
        _engine(engine),
        _sound(sound),
        _dialogs(std::move(dialogs)),
        _isReview(isReview) {}
  ServicesMenu(const ServicesMenu&) = delete;
  ServicesMenu& operator=(const ServicesMenu&) = delete;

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

  // The achievements by achievement class, and for 5, 10, 15 and 20 rounds played.
  const std::array<std::string, kHandAchievements>& HandAchievements() const {
    return _achievementID;
  }
  const std::array<std::string, kGameCountAchievements>& GameCountAchievements() const {
    return _achievementID_games;
  }

 private:
  const Platform& _platform;
  Engine& _engine;
  SoundPort _sound;
  DialogPort _dialogs;
  bool& _isReview;
  std::array<std::string, kHandAchievements> _achievementID = HandAchievementIds();
  std::array<std::string, kGameCountAchievements> _achievementID_games = GameCountAchievementIds();
};

}  // namespace cw
