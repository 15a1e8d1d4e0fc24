// The coin screen: a popup over whatever shows, with the cash, the free video and the bonus.
// Built on its first opening, then only shown and hidden.
#include <string>
#include <utility>

#include "ads/rewarded_ads_button.hpp"
#include "controller/coin_screen.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "rewards/bonus_clock.hpp"
#include "ui/captions.hpp"
#include "ui/coin_view.hpp"
#include "ui/number.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr int kInterstitialChance = 30;  // percent, on closing

}  // namespace

bool CoinScreen::IsShopViewBuilt() const {
  const Object* root = _owner.shopView.Get();
  return root != nullptr && root->ChildCount() > 0;
}

void CoinScreen::OnShop() {
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  Object* root = _owner.shopView.Get();
  if (root == nullptr) return;
  if (root->ChildCount() == 0) InitShopView();
  _owner.rewards.isWatchAd = false;
  root->SetActive(true);
  // The close action may have hidden the popup to let an interstitial show over the dimmer.
  if (root->ChildCount() > 1) root->Child(1)->SetActive(true);
}

void CoinScreen::InitShopView() {
  Object* root = _owner.shopView.Get();
  if (root == nullptr) return;
  _owner.rewards.isWatchAd = false;
  ui::CoinScreenContent content;
  content.cash = _owner.Money().Cash();
  content.freeCoinCaption = std::to_string(Game::AD_REWARD) + " FREE COINS VIDEO";
  content.bonusCaption = BonusReadyShopText(Game::FREE_BONUS);
  content.onClose = [this] { OnShopClose(); };
  content.onFreeCoinClick = [this] { _owner.PlaySound(_owner.sounds.buttonSound, 1, 0); };
  content.onBonus = [this] { _owner.rewards.GetBonus(); };
  content.cashTick = [this] { _owner.PlaySound(_owner.sounds.creditSound, 1, 0); };
  const ui::CoinScreenWidgets w =
      ui::BuildCoinScreen(_owner.GetEngine(), root, _owner.Units(), std::move(content));
  _owner.cashNumber_shop = w.cash;
  if (Object* freeCoin = w.freeCoin.Get()) {
    // Loading starts only now, with the first opening: an immediate tap may find no ad yet.
    RewardedAdsButton* rewarded = freeCoin->AddComponent<RewardedAdsButton>(
        _owner.GetPlatform().ads, _owner.GetPlatform().videoAds, _owner.AdIds());
    rewardedAds_shop = rewarded;
    rewarded->LoadAd();
    if (Button* button = freeCoin->GetComponent<Button>()) {
      const Handle<RewardedAdsButton> handle = rewarded;
      button->AddListener([this, handle] {
        _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
        if (RewardedAdsButton* ads = handle.Get())
          ads->ShowAd([this](RewardedOutcome outcome) { _owner.rewards.OnAdRewarded(outcome); });
      });
    }
  }
  _owner.rewards.bonusButton_shop = w.bonusButton;
  _owner.rewards.bonusText_shop = w.bonusText;
  _owner.rewards.ShowBonusCountdownNow();
  root->SetActive(false);
}

void CoinScreen::OnShopClose() {
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  Object* root = _owner.shopView.Get();
  if (root == nullptr) return;
  if (!_owner.isPlaying && !_owner.rewards.isWatchAd &&
      _owner.GetEngine().Random().Range(0, 100) < kInterstitialChance) {
    // The dimmer with "Loading..." stays while the ad is up; the screen goes once it is over.
    if (root->ChildCount() > 1) root->Child(1)->SetActive(false);
    const ObjectHandle handle = root;
    _owner.Ads().ShowInterstitial([handle] {
      if (Object* shop = handle.Get()) shop->SetActive(false);
    });
    return;
  }
  root->SetActive(false);
}

}  // namespace cw
