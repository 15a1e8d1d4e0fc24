// The rating prompt and the store page; when to offer the prompt is rewards/rating.cpp's.
#include "rewards/rating.hpp"
#include "controller/game.hpp"
#include "cw_config.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void Game::OnReview() {
  PlaySound(sounds.buttonSound, 1, 0);
  if (!_platform.linkOpener.Open(config::kStoreUrl))
    _platform.log.Warning("rating: the store page could not be opened");
}

void Game::OnRateNow() {
  isReview = true;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kIsReview, true));
  OnReview();
}

void Game::ShowReviewAlert(bool show, Object* view) {
  if (!show || view == nullptr) return;
  ShowConfirm(view, kReviewTitle, kReviewBody, "RATE NOW", "LATER", [this](bool rate) {
    if (rate) OnRateNow();
  });
}

bool Game::RollReviewAlert() {
  const int draw = _engine.Random().Range(0, 100);
  return ShouldOfferReview(draw, isReview, ReadPreference(_platform.preferences, kPlayCount));
}

}  // namespace cw
