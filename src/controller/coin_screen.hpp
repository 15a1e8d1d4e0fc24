#pragma once

#include "controller/game_part.hpp"
#include "engine/handle.hpp"

namespace cw {

class RewardedAdsButton;

// The coin screen (controller/coin_screen.cpp): a popup over whatever shows, with the cash, the
// free video and the bonus. Built on its first opening, then only shown and hidden. The game
// holds it.
class CoinScreen : public GamePart {
 public:
  using GamePart::GamePart;

  // Opens the coin screen over whatever shows, building it on the first call.
  void OnShop();
  // Builds the coin screen into shopView, hidden; only OnShop calls it.
  void InitShopView();
  // The popup's close button: sometimes an interstitial first (30 %, not at a table, and not
  // after a rewarded ad was tried in this visit).
  void OnShopClose();
  // The coin screen has been built (its root has children).
  bool IsShopViewBuilt() const;
  // The rewarded-ad component on the free video button, once the coin screen is built.
  Handle<RewardedAdsButton> rewardedAds_shop;
};

}  // namespace cw
