// The game's side of its parts: what each is handed when the game makes it.
#include "controller/game_parts.hpp"

#include "controller/game.hpp"

namespace cw {

namespace {

DialogPort DialogsOf(Game& game) {
  return {[&game](Object* view, std::string_view title, std::string_view body, std::string_view ok,
                  std::string_view cancel, std::function<void(bool)> callback) {
            game.ShowConfirm(view, title, body, ok, cancel, std::move(callback));
          },
          [&game](Object* view, std::string_view title, std::string_view body,
                  std::string_view ok) { game.ShowAlert(view, title, body, ok); }};
}

}  // namespace

GameParts::GameParts(Game& game)
    : ads(game.GetEngine(), game.GetPlatform(),
          [&game](float heightPx) { game.ReportBannerHeight(heightPx); }),
      dealing(game.GetEngine(), game.GetPlatform().history, game.GetPlatform().log),
      recorder(game.GetPlatform().clock, game.GetPlatform().history, game.GetPlatform().log,
               {game.Money(), game.Seat(), game, dealing}),
      services(game.GetPlatform(), game.GetEngine(), game.Effects(), DialogsOf(game),
               game.isReview) {}

GameParts::~GameParts() {
  // No pick follows a round once the game ends: the last round's seed is written down.
  dealing.Reveal();
}

AdScripts& Game::Ads() const {
  return _parts->ads;
}
SeededDealing& Game::Dealing() const {
  return _parts->dealing;
}
RoundRecorder& Game::Recorder() const {
  return _parts->recorder;
}
ServicesMenu& Game::Services() const {
  return _parts->services;
}

}  // namespace cw
