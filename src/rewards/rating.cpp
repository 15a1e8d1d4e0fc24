// The rating prompt and the store page.
#include "controller/game.hpp"
#include "controller/preference_keys.hpp"
#include "cw_config.hpp"

namespace cw {

namespace {
constexpr int kReviewChanceBound = 4;  // 0..4 of 0..99: one return to the lobby in twenty
constexpr std::int32_t kReviewMinPlayCount = 30;
constexpr std::string_view kReviewTitle = "Enjoying Video Poker?";
constexpr std::string_view kReviewBody =
    "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>";
}  // namespace

void Game::OnReview() {
  PlaySound(buttonSound, 1, 0);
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
  if (draw > kReviewChanceBound || isReview) return false;
  return ReadPreference(_platform.preferences, kPlayCount) > kReviewMinPlayCount;
}

}  // namespace cw
