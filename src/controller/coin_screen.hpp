#pragma once

#include "controller/sounds.hpp"
#include "engine/handle.hpp"

namespace cw {

class AdScripts;
class BonusRewards;
class Engine;
class LayoutUnits;
class Number;
class RewardedAdsButton;
struct Platform;
namespace model {
class Wallet;
}  // namespace model

// The coin screen (controller/coin_screen.cpp): a popup over whatever shows, with the cash, the
// free video and the bonus. Built on its first opening, then only shown and hidden. The game
// holds it.
class CoinScreen {
 public:
  // Where it goes and what it shows: the root it is built under, the layout, the cash, and
  // whether a table is open (no interstitial there).
  struct View {
    const ObjectHandle& shopView;
    const LayoutUnits& units;
    const model::Wallet& wallet;
    const bool& isPlaying;
  };
  // Its bonus button and free video pay through `rewards`; closing may show an ad of `ads`.
  CoinScreen(Engine& engine, const Platform& platform, SoundPort sound, View view,
             BonusRewards& rewards, AdScripts& ads)
      : _engine(engine),
        _platform(platform),
        _sound(sound),
        _view(view),
        _rewards(rewards),
        _ads(ads) {}
  CoinScreen(const CoinScreen&) = delete;
  CoinScreen& operator=(const CoinScreen&) = delete;

  // Opens the coin screen over whatever shows, building it on the first call.
  void OnShop();
  // Builds the coin screen into shopView, hidden; only OnShop calls it.
  void InitShopView();
  // The popup's close button: sometimes an interstitial first (30 %, not at a table, and not
  // after a rewarded ad was tried in this visit).
  void OnShopClose();
  // The coin screen has been built (its root has children).
  bool IsShopViewBuilt() const;
  // Its cash counter, empty until the coin screen is built.
  Handle<Number> CashMeter() const;
  // The rewarded-ad component on the free video button, once the coin screen is built.
  Handle<RewardedAdsButton> RewardedAds() const { return _rewardedAds; }

 private:
  Engine& _engine;
  const Platform& _platform;
  SoundPort _sound;
  View _view;
  BonusRewards& _rewards;
  AdScripts& _ads;
  Handle<Number> _cashNumber;
  Handle<RewardedAdsButton> _rewardedAds;
};

}  // namespace cw
