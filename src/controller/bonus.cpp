// The free bonus every four hours and the ad reward: the bonus clock, its countdown texts, the
// two payouts and the dialogs around them.
#include <string>

#include "controller/bonus.hpp"

#include "controller/game.hpp"
#include "money/money.hpp"
#include "rewards/bonus_clock.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {

void BonusRewards::TickBonusTimer() {
  if (ShouldUpdateTimer(isBonus, ticks, _owner.GetPlatform().clock.UtcNow().Ticks())) UpdateTimer();
}

void BonusRewards::UpdateTimer() {
  const BonusTimerRefresh refresh =
      RefreshBonusTimer(isBonus, bonusTime, _owner.GetPlatform().clock.UtcNow(), Game::FREE_BONUS);
  ticks = refresh.ticks;
  if (!refresh.changesLabels) return;
  if (Label* main = bonusText_main.Get()) main->SetText(refresh.mainText);
  if (_owner.coinScreen.IsShopViewBuilt()) {
    if (Label* shop = bonusText_shop.Get()) shop->SetText(refresh.shopText);
    if (Image* button = bonusButton_shop.Get()) button->SetSprite(refresh.shopSprite);
  }
  if (refresh.becomesCollectable) {
    isBonus = true;
    isBonusReady = true;
  }
}

void BonusRewards::ShowBonusCountdownNow() {
  // A bonus that is due already reads right with the build-time texts, and a tap collects it
  // (GetBonus); the refresh at the next whole second owes its prompt.
  if (isBonus || !(bonusTime > _owner.GetPlatform().clock.UtcNow())) return;
  UpdateTimer();
}

void BonusRewards::GetBonus() {
  // Due since the last once-a-second refresh: collectable now, as the clock says.
  if (!isBonus) UpdateTimer();
  if (!isBonus) return;
  _owner.PlaySound(_owner.sounds.creditSound, 1, 0.1f);
  _owner.PlaySound(_owner.sounds.buttonSound, 1, 0);
  bonusTime = NextBonusTime(_owner.GetPlatform().clock.UtcNow());
  _owner.GainCoins(Game::FREE_BONUS);
  ShowMoney(_owner.Meters(), _owner.Money().Cash(), _owner.Money().Credit(),
            {.table = _owner.Seat().Variant() >= 0, .countShop = true});
  // The clock is stored in the same step as the coins (controller/persistence.cpp): a kill
  // leaves the bonus either still to collect or collected with its coins.
  if (!_owner.SaveMoney(true, {}))
    _owner.GetPlatform().log.Error("bonus: the collected bonus was not stored");
  isBonus = false;
  isBonusReady = false;
  UpdateTimer();
  // "Bonus ready" on the device when the next one comes due.
  _owner.SendBonusNotification();
}

void BonusRewards::GetAdReward() {
  _owner.GainCoins(Game::AD_REWARD);
  const MoneyMeters meters = _owner.Meters();
  // A counting coin screen ticks a credit sound of its own at every step.
  if (!meters.shopCash) _owner.PlaySound(_owner.sounds.creditSound, 1, 0.1f);
  ShowMoney(meters, _owner.Money().Cash(), _owner.Money().Credit(),
            {.table = _owner.Seat().Variant() >= 0, .countShop = true});
  // "Cash" then the cash file, as every money step (controller/persistence.cpp).
  _owner.SaveCash(true);
}

void BonusRewards::OnAdRewarded(RewardedOutcome outcome) {
  switch (outcome) {
    case RewardedOutcome::Completed:
      // Paid and stored as the video ends: a kill while the message shows keeps the coins. OK
      // only closes it.
      GetAdReward();
      _owner.ShowAlert(_owner.shopView.Get(), kAdRewardTitle, AdRewardBody(Game::AD_REWARD), "OK");
      break;
    case RewardedOutcome::ClosedEarly:
      _owner.ShowAlert(_owner.shopView.Get(), kAdVideoTitle, AdVideoUnfinishedBody(Game::AD_REWARD),
                       "OK");
      break;
    case RewardedOutcome::NotShown:
      _owner.ShowAlert(_owner.shopView.Get(), kAdVideoTitle, kAdVideoMissingBody, "OK");
      break;
  }
  isWatchAd = true;
}

Routine BonusRewards::ShowBonus(ObjectHandle view) {
  co_await Wait(kBonusPromptDelaySeconds);
  Object* target = view.Get();
  if (target == nullptr || target->IsBeingDestroyed()) co_return;
  if (!ShouldShowBonusPrompt(view == _owner.gameView, _owner.isPlaying)) co_return;
  // Collected meanwhile, or already asked by a prompt started for another view.
  if (!isBonus || !isBonusReady) co_return;
  isBonusReady = false;
  _owner.ShowConfirm(target, kBonusPromptTitle, kBonusPromptBody, kBonusPromptConfirm,
                     kBonusPromptCancel, [this](bool collect) {
                       if (collect) _owner.coinScreen.OnShop();
                     });
}

void BonusRewards::StartBonusPrompt(ObjectHandle view) {
  if (!ShouldStartBonusPrompt(isBonus, isBonusReady)) return;
  _owner.GetEngine().StartRoutine(ShowBonus(view));
}

void BonusRewards::ResultConfirmView(std::string_view strResult) {
  if (strResult == kAdRewardMessage) GetAdReward();
}

}  // namespace cw
