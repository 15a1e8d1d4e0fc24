// The free bonus every four hours and the ad reward: the bonus clock, its countdown texts, the
// two payouts and the dialogs around them.
#include <string>
#include <utility>

#include "controller/bonus.hpp"

#include "engine/engine.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "money/money.hpp"
#include "rewards/bonus_clock.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {

BonusRewards::BonusRewards(Engine& engine, const Platform& platform, SoundPort sound,
                           DialogPort dialogs, Coins coins, Screens screens,
                           std::function<void()> notifyBonus)
    : _engine(engine),
      _platform(platform),
      _sound(sound),
      _dialogs(std::move(dialogs)),
      _coins(std::move(coins)),
      _screens(std::move(screens)),
      _notifyBonus(std::move(notifyBonus)) {}

void BonusRewards::TickBonusTimer() {
  if (ShouldUpdateTimer(isBonus, ticks, _platform.clock.UtcNow().Ticks())) UpdateTimer();
}

void BonusRewards::UpdateTimer() {
  const BonusTimerRefresh refresh =
      RefreshBonusTimer(isBonus, bonusTime, _platform.clock.UtcNow(), FREE_BONUS);
  ticks = refresh.ticks;
  if (!refresh.changesLabels) return;
  if (Label* main = bonusText_main.Get()) main->SetText(refresh.mainText);
  if (_screens.shopBuilt()) {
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
  if (isBonus || !(bonusTime > _platform.clock.UtcNow())) return;
  UpdateTimer();
}

void BonusRewards::GetBonus() {
  // Due since the last once-a-second refresh: collectable now, as the clock says.
  if (!isBonus) UpdateTimer();
  if (!isBonus) return;
  _sound.Play(_sound.Clips().creditSound, 1, 0.1f);
  _sound.Click();
  bonusTime = NextBonusTime(_platform.clock.UtcNow());
  _coins.gain(FREE_BONUS);
  ShowMoney(_coins.meters(), _coins.wallet.Cash(), _coins.wallet.Credit(),
            {.table = _coins.table.Variant() >= 0, .countShop = true});
  // The clock is stored in the same step as the coins (controller/persistence.cpp): a kill
  // leaves the bonus either still to collect or collected with its coins.
  if (!_coins.saveMoney()) _platform.log.Error("bonus: the collected bonus was not stored");
  isBonus = false;
  isBonusReady = false;
  UpdateTimer();
  // "Bonus ready" on the device when the next one comes due.
  _notifyBonus();
}

void BonusRewards::GetAdReward() {
  _coins.gain(AD_REWARD);
  const MoneyMeters meters = _coins.meters();
  // A counting coin screen ticks a credit sound of its own at every step.
  if (!meters.shopCash) _sound.Play(_sound.Clips().creditSound, 1, 0.1f);
  ShowMoney(meters, _coins.wallet.Cash(), _coins.wallet.Credit(),
            {.table = _coins.table.Variant() >= 0, .countShop = true});
  // "Cash" then the cash file, as every money step (controller/persistence.cpp).
  _coins.saveCash();
}

void BonusRewards::OnAdRewarded(RewardedOutcome outcome) {
  switch (outcome) {
    case RewardedOutcome::Completed:
      // Paid and stored as the video ends: a kill while the message shows keeps the coins. OK
      // only closes it.
      GetAdReward();
      _dialogs.alert(_screens.shopView.Get(), kAdRewardTitle, AdRewardBody(AD_REWARD), "OK");
      break;
    case RewardedOutcome::ClosedEarly:
      _dialogs.alert(_screens.shopView.Get(), kAdVideoTitle, AdVideoUnfinishedBody(AD_REWARD),
                     "OK");
      break;
    case RewardedOutcome::NotShown:
      _dialogs.alert(_screens.shopView.Get(), kAdVideoTitle, kAdVideoMissingBody, "OK");
      break;
  }
  isWatchAd = true;
}

Routine BonusRewards::ShowBonus(ObjectHandle view) {
  co_await Wait(kBonusPromptDelaySeconds);
  Object* target = view.Get();
  if (target == nullptr || target->IsBeingDestroyed()) co_return;
  if (!ShouldShowBonusPrompt(view == _screens.gameView, _screens.isPlaying)) co_return;
  // Collected meanwhile, or already asked by a prompt started for another view.
  if (!isBonus || !isBonusReady) co_return;
  isBonusReady = false;
  _dialogs.confirm(target, kBonusPromptTitle, kBonusPromptBody, kBonusPromptConfirm,
                   kBonusPromptCancel, [this](bool collect) {
                     if (collect) _screens.openShop();
                   });
}

void BonusRewards::StartBonusPrompt(ObjectHandle view) {
  if (!ShouldStartBonusPrompt(isBonus, isBonusReady)) return;
  _engine.StartRoutine(ShowBonus(view));
}

void BonusRewards::ResultConfirmView(std::string_view strResult) {
  if (strResult == kAdRewardMessage) GetAdReward();
}

}  // namespace cw
