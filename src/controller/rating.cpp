// The rating prompt and the store page; when to offer the prompt is rewards/rating.cpp's.
#include "rewards/rating.hpp"
#include "controller/game.hpp"
#include "controller/services_menu.hpp"
#include "cw_config.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

void ServicesMenu::OnReview() {
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  if (!_owner.GetPlatform().linkOpener.Open(config::kStoreUrl))
    _owner.GetPlatform().log.Warning("rating: the store page could not be opened");
}

void ServicesMenu::OnRateNow() {
  _owner.isReview = true;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_owner.GetPlatform().preferences, kIsReview, true));
  OnReview();
}

void ServicesMenu::ShowReviewAlert(bool show, Object* view) {
  if (!show || view == nullptr) return;
  _owner.ShowConfirm(view, kReviewTitle, kReviewBody, "RATE NOW", "LATER", [this](bool rate) {
    if (rate) OnRateNow();
  });
}

bool ServicesMenu::RollReviewAlert() {
  const int draw = _owner.GetEngine().Random().Range(0, 100);
  return ShouldOfferReview(draw, _owner.isReview,
                           ReadPreference(_owner.GetPlatform().preferences, kPlayCount));
}

}  // namespace cw
