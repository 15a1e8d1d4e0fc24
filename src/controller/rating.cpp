// The rating prompt and the store page; when to offer the prompt is rewards/rating.cpp's.
#include "rewards/rating.hpp"
#include "controller/services_menu.hpp"
#include "cw_config.hpp"
#include "engine/engine.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void ServicesMenu::OnReview() {
  _sound.Click();
  if (!_platform.linkOpener.Open(config::kStoreUrl))
    _platform.log.Warning("rating: the store page could not be opened");
}

void ServicesMenu::OnRateNow() {
  _isReview = true;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kIsReview, true));
  OnReview();
}

void ServicesMenu::ShowReviewAlert(bool show, Object* view) {
  if (!show || view == nullptr) return;
  _dialogs.confirm(view, kReviewTitle, kReviewBody, "RATE NOW", "LATER", [this](bool rate) {
    if (rate) OnRateNow();
  });
}

bool ServicesMenu::RollReviewAlert() {
  const int draw = _engine.Random().Range(0, 100);
  return ShouldOfferReview(draw, _isReview, ReadPreference(_platform.preferences, kPlayCount));
}

}  // namespace cw
