// The coin screen: a popup over whatever shows, with the cash, the free video and the bonus.
// Built on its first opening, then only shown and hidden.
#include <string>

#include "ads/rewarded_ads_button.hpp"
#include "controller/coin_screen.hpp"
#include "controller/game.hpp"
#include "rewards/bonus_clock.hpp"
#include "ui/captions.hpp"
#include "ui/factory.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

using ui::Attach;

using ui::kBlack;
using ui::kDimmer;
using ui::kWhite;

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
  Engine& engine = _owner.GetEngine();
  _owner.rewards.isWatchAd = false;

  Object* bg = Attach(ui::CreateImage(engine, "BG", "", _owner.WIN_SIZE, kDimmer), root, {0, 0});
  const Vec2 centre{_owner.SAFE_POSITION.x, _owner.SAFE_POSITION.y + _owner.BANNER_HEIGHT * 0.5f};
  Attach(ui::CreateLabel(engine, "Loading", Game::COMMON_FONT, "Loading...", 45, kWhite,
                         Vec2{200, 100}),
         bg, centre);
  Object* popup =
      Attach(ui::CreateImage(engine, "Popup", "Images/popup", {540, 780}, kWhite), root, centre);

  Attach(ui::CreateButton(engine, "Close", "Images/bt_close", {0, 0}, [this] { OnShopClose(); }),
         popup, {260, 380});

  Object* cash = Attach(
      ui::CreateLabel(engine, "Cash", Game::COMMON_FONT, "", 30, Game::TEXT_YELLOW, Vec2{480, 100}),
      popup, {0, 350});
  Number* number = cash->AddComponent<Number>();
  number->SetNumber(_owner.Money().Cash(), kCashFormat, 2);
  number->SetAudio([this] { _owner.PlaySound(_owner.sounds.creditSound, 1, 0); });
  _owner.cashNumber_shop = number;

  Object* freeCoin =
      Attach(ui::CreateButton(engine, "FreeCoin", "Images/bt_green", {230, 120},
                              [this] { _owner.PlaySound(_owner.sounds.buttonSound, 1, 0); }),
             popup, {-125, -260});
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
  Attach(ui::CreateImage(engine, "Icon", "Images/bt_play", {0, 0}), freeCoin, {-60, 0});
  Object* freeText =
      Attach(ui::CreateLabel(engine, "FreeCoin", Game::COMMON_FONT,
                             std::to_string(Game::AD_REWARD) + " FREE COINS VIDEO", 30, kWhite,
                             Vec2{140, 130}, TextAnchor::MiddleCenter, 0.9f),
             freeCoin, {40, 0});
  freeText->AddComponent<Outline>(kBlack);

  Object* bonus = Attach(ui::CreateButton(engine, "BonusCoin", "Images/bt_green", {230, 120},
                                          [this] { _owner.rewards.GetBonus(); }),
                         popup, {125, -260});
  Object* bonusText =
      Attach(ui::CreateLabel(engine, "BonusCoin", Game::COMMON_FONT,
                             BonusReadyShopText(Game::FREE_BONUS), 32, kWhite, Vec2{210, 110}),
             bonus, {0, 0});
  bonusText->AddComponent<Outline>(kBlack);
  _owner.rewards.bonusButton_shop = bonus->GetComponent<Image>();
  _owner.rewards.bonusText_shop = bonusText->GetComponent<Label>();

  Attach(ui::CreateLabel(engine, "Comment", Game::COMMON_FONT, "100 coins = $1.00 game cash", 30,
                         kWhite, Vec2{480, 60}, TextAnchor::MiddleLeft),
         popup, {0, -350});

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
    _owner.adScripts.ShowInterstitial([handle] {
      if (Object* shop = handle.Get()) shop->SetActive(false);
    });
    return;
  }
  root->SetActive(false);
}

}  // namespace cw
