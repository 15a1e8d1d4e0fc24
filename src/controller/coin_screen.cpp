// The coin screen: a popup over whatever shows, with the cash, the free video and the bonus.
// Built on its first opening, then only shown and hidden.
#include <string>

#include "ads/rewarded_ads_button.hpp"
#include "controller/game.hpp"
#include "rewards/bonus_clock.hpp"
#include "ui/captions.hpp"
#include "ui/factory.hpp"
#include "ui/number.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kDimmer{0, 0, 0, 0.5f};
constexpr int kInterstitialChance = 30;  // percent, on closing

Object* Attach(Object* child, Object* parent, Vec2 at) {
  child->SetParent(parent);
  child->SetLocalPosition(at.x, at.y);
  return child;
}

}  // namespace

bool Game::IsShopViewBuilt() const {
  const Object* root = shopView.Get();
  return root != nullptr && root->ChildCount() > 0;
}

void Game::OnShop() {
  PlaySound(sounds.buttonSound, 1, 0);
  Object* root = shopView.Get();
  if (root == nullptr) return;
  if (root->ChildCount() == 0) InitShopView();
  isWatchAd = false;
  root->SetActive(true);
  // The close action may have hidden the popup to let an interstitial show over the dimmer.
  if (root->ChildCount() > 1) root->Child(1)->SetActive(true);
}

void Game::InitShopView() {
  Object* root = shopView.Get();
  if (root == nullptr) return;
  Engine& engine = _engine;
  isWatchAd = false;

  Object* bg = Attach(ui::CreateImage(engine, "BG", "", WIN_SIZE, kDimmer), root, {0, 0});
  const Vec2 centre{SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT * 0.5f};
  Attach(ui::CreateLabel(engine, "Loading", COMMON_FONT, "Loading...", 45, kWhite, Vec2{200, 100}),
         bg, centre);
  Object* popup =
      Attach(ui::CreateImage(engine, "Popup", "Images/popup", {540, 780}, kWhite), root, centre);

  Attach(ui::CreateButton(engine, "Close", "Images/bt_close", {0, 0}, [this] { OnShopClose(); }),
         popup, {260, 380});

  Object* cash =
      Attach(ui::CreateLabel(engine, "Cash", COMMON_FONT, "", 30, TEXT_YELLOW, Vec2{480, 100}),
             popup, {0, 350});
  Number* number = cash->AddComponent<Number>();
  number->SetNumber(_cash, kCashFormat, 2);
  number->SetAudio([this] { PlaySound(sounds.creditSound, 1, 0); });
  cashNumber_shop = number;

  Object* freeCoin = Attach(ui::CreateButton(engine, "FreeCoin", "Images/bt_green", {230, 120},
                                             [this] { PlaySound(sounds.buttonSound, 1, 0); }),
                            popup, {-125, -260});
  // Loading starts only now, with the first opening: an immediate tap may find no ad yet.
  RewardedAdsButton* rewarded =
      freeCoin->AddComponent<RewardedAdsButton>(_platform.ads, _platform.videoAds, AdIds());
  rewardedAds_shop = rewarded;
  rewarded->LoadAd();
  if (Button* button = freeCoin->GetComponent<Button>()) {
    const Handle<RewardedAdsButton> handle = rewarded;
    button->AddListener([this, handle] {
      PlaySound(sounds.buttonSound, 1, 0);
      if (RewardedAdsButton* ads = handle.Get())
        ads->ShowAd([this](RewardedOutcome outcome) { OnAdRewarded(outcome); });
    });
  }
  Attach(ui::CreateImage(engine, "Icon", "Images/bt_play", {0, 0}), freeCoin, {-60, 0});
  Object* freeText = Attach(ui::CreateLabel(engine, "FreeCoin", COMMON_FONT,
                                            std::to_string(AD_REWARD) + " FREE COINS VIDEO", 30,
                                            kWhite, Vec2{140, 130}, TextAnchor::MiddleCenter, 0.9f),
                            freeCoin, {40, 0});
  freeText->AddComponent<Outline>(kBlack);

  Object* bonus = Attach(
      ui::CreateButton(engine, "BonusCoin", "Images/bt_green", {230, 120}, [this] { GetBonus(); }),
      popup, {125, -260});
  Object* bonusText =
      Attach(ui::CreateLabel(engine, "BonusCoin", COMMON_FONT, BonusReadyShopText(FREE_BONUS), 32,
                             kWhite, Vec2{210, 110}),
             bonus, {0, 0});
  bonusText->AddComponent<Outline>(kBlack);
  bonusButton_shop = bonus->GetComponent<Image>();
  bonusText_shop = bonusText->GetComponent<Label>();

  Attach(ui::CreateLabel(engine, "Comment", COMMON_FONT, "100 coins = $1.00 game cash", 30, kWhite,
                         Vec2{480, 60}, TextAnchor::MiddleLeft),
         popup, {0, -350});

  ShowBonusCountdownNow();
  root->SetActive(false);
}

void Game::OnShopClose() {
  PlaySound(sounds.buttonSound, 1, 0);
  Object* root = shopView.Get();
  if (root == nullptr) return;
  if (!isPlaying && !isWatchAd && _engine.Random().Range(0, 100) < kInterstitialChance) {
    // The dimmer with "Loading..." stays while the ad is up; the screen goes once it is over.
    if (root->ChildCount() > 1) root->Child(1)->SetActive(false);
    const ObjectHandle handle = root;
    ShowInterstitial([handle] {
      if (Object* shop = handle.Get()) shop->SetActive(false);
    });
    return;
  }
  root->SetActive(false);
}

}  // namespace cw
