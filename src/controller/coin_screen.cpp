// The coin screen: a popup over whatever shows, with the cash, the free video and the bonus.
// Built on its first opening, then only shown and hidden.
#include <string>
#include <utility>

#include "ads/rewarded_ads_button.hpp"
#include "controller/ad_scripts.hpp"
#include "controller/bonus.hpp"
#include "controller/coin_screen.hpp"
#include "controller/layout_units.hpp"
#include "engine/engine.hpp"
#include "model/wallet.hpp"
#include "rewards/bonus_clock.hpp"
#include "services/platform.hpp"
#include "ui/captions.hpp"
#include "ui/coin_view.hpp"
#include "ui/number.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr int kInterstitialChance = 30;  // percent, on closing

}  // namespace

bool CoinScreen::IsShopViewBuilt() const {
  const Object* root = _view.shopView.Get();
  return root != nullptr && root->ChildCount() > 0;
}

Handle<Number> CoinScreen::CashMeter() const {
  return IsShopViewBuilt() ? _cashNumber : Handle<Number>{};
}

void CoinScreen::OnShop() {
  _sound.Click();
  Object* root = _view.shopView.Get();
  if (root == nullptr) return;
  if (root->ChildCount() == 0) InitShopView();
  _rewards.isWatchAd = false;
  root->SetActive(true);
  // The close action may have hidden the popup to let an interstitial show over the dimmer.
  if (root->ChildCount() > 1) root->Child(1)->SetActive(true);
}

void CoinScreen::InitShopView() {
  Object* root = _view.shopView.Get();
  if (root == nullptr) return;
  _rewards.isWatchAd = false;
  ui::CoinScreenContent content;
  content.cash = _view.wallet.Cash();
  content.freeCoinCaption = std::to_string(BonusRewards::AD_REWARD) + " FREE COINS VIDEO";
  content.bonusCaption = BonusReadyShopText(BonusRewards::FREE_BONUS);
  content.onClose = [this] { OnShopClose(); };
  content.onFreeCoinClick = [this] { _sound.Click(); };
  content.onBonus = [this] { _rewards.GetBonus(); };
  content.cashTick = [this] { _sound.Play(_sound.Clips().creditSound, 1, 0); };
  const ui::CoinScreenWidgets w =
      ui::BuildCoinScreen(_engine, root, _view.units.Units(), std::move(content));
  _cashNumber = w.cash;
  if (Object* freeCoin = w.freeCoin.Get()) {
    // Loading starts only now, with the first opening: an immediate tap may find no ad yet.
    RewardedAdsButton* rewarded = freeCoin->AddComponent<RewardedAdsButton>(
        _platform.ads, _platform.videoAds, _platform.config.adIds);
    _rewardedAds = rewarded;
    rewarded->LoadAd();
    if (Button* button = freeCoin->GetComponent<Button>()) {
      const Handle<RewardedAdsButton> handle = rewarded;
      button->AddListener([this, handle] {
        _sound.Click();
        if (RewardedAdsButton* ads = handle.Get())
          ads->ShowAd([this](RewardedOutcome outcome) { _rewards.OnAdRewarded(outcome); });
      });
    }
  }
  _rewards.bonusButton_shop = w.bonusButton;
  _rewards.bonusText_shop = w.bonusText;
  _rewards.ShowBonusCountdownNow();
  root->SetActive(false);
}

void CoinScreen::OnShopClose() {
  _sound.Click();
  Object* root = _view.shopView.Get();
  if (root == nullptr) return;
  if (!_view.isPlaying && !_rewards.isWatchAd &&
      _engine.Random().Range(0, 100) < kInterstitialChance) {
    // The dimmer with "Loading..." stays while the ad is up; the screen goes once it is over.
    if (root->ChildCount() > 1) root->Child(1)->SetActive(false);
    const ObjectHandle handle = root;
    _ads.ShowInterstitial([handle] {
      if (Object* shop = handle.Get()) shop->SetActive(false);
    });
    return;
  }
  root->SetActive(false);
}

}  // namespace cw
