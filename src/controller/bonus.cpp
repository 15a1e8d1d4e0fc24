// The free bonus every four hours and the ad reward: the bonus clock, its countdown texts, the
// two payouts and the dialogs around them.
#include <string>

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

void Game::TickBonusTimer() {
  if (ShouldUpdateTimer(isBonus, ticks, _platform.clock.UtcNow().Ticks())) UpdateTimer();
}

void Game::UpdateTimer() {
  const BonusTimerRefresh refresh =
      RefreshBonusTimer(isBonus, bonusTime, _platform.clock.UtcNow(), FREE_BONUS);
  ticks = refresh.ticks;
  if (!refresh.changesLabels) return;
  if (Label* main = bonusText_main.Get()) main->SetText(refresh.mainText);
  if (IsShopViewBuilt()) {
    if (Label* shop = bonusText_shop.Get()) shop->SetText(refresh.shopText);
    if (Image* button = bonusButton_shop.Get()) button->SetSprite(refresh.shopSprite);
  }
  if (refresh.becomesCollectable) {
    isBonus = true;
    isBonusReady = true;
  }
}

void Game::ShowBonusCountdownNow() {
  // A bonus that is due, or due within this second, already reads right with the build-time
  // texts; the refresh at the next whole second makes it collectable.
  if (isBonus || !(bonusTime > _platform.clock.UtcNow())) return;
  UpdateTimer();
}

void Game::GetBonus() {
  if (!isBonus) return;
  PlaySound(sounds.creditSound, 1, 0.1f);
  PlaySound(sounds.buttonSound, 1, 0);
  bonusTime = NextBonusTime(_platform.clock.UtcNow());
  _cash = AddCoins(_cash, FREE_BONUS);
  _credit = _cash / _denom;
  ShowMoney(Meters(), _cash, _credit, {.table = _game >= 0, .countShop = true});
  // The clock is stored in the same step as the coins (controller/persistence.cpp): a kill
  // leaves the bonus either still to collect or collected with its coins.
  if (!SaveMoney(true, {})) _platform.log.Error("bonus: the collected bonus was not stored");
  isBonus = false;
  isBonusReady = false;
  UpdateTimer();
  // "Bonus ready" on the device when the next one comes due.
  SendBonusNotification();
}

void Game::GetAdReward() {
  _cash = AddCoins(_cash, AD_REWARD);
  _credit = _cash / _denom;
  const MoneyMeters meters = Meters();
  // A counting coin screen ticks a credit sound of its own at every step.
  if (!meters.shopCash) PlaySound(sounds.creditSound, 1, 0.1f);
  ShowMoney(meters, _cash, _credit, {.table = _game >= 0, .countShop = true});
  // "Cash" then the cash file, as every money step (controller/persistence.cpp).
  SaveCash(true);
}

void Game::OnAdRewarded(RewardedOutcome outcome) {
  switch (outcome) {
    case RewardedOutcome::Completed:
      ShowAlert(shopView.Get(), kAdRewardTitle, AdRewardBody(AD_REWARD), "OK",
                [this] { GetAdReward(); });
      break;
    case RewardedOutcome::ClosedEarly:
      ShowAlert(shopView.Get(), kAdVideoTitle, AdVideoUnfinishedBody(AD_REWARD), "OK");
      break;
    case RewardedOutcome::NotShown:
      ShowAlert(shopView.Get(), kAdVideoTitle, kAdVideoMissingBody, "OK");
      break;
  }
  isWatchAd = true;
}

Routine Game::ShowBonus(ObjectHandle view) {
  co_await Wait(kBonusPromptDelaySeconds);
  Object* target = view.Get();
  if (target == nullptr || target->IsBeingDestroyed()) co_return;
  if (!ShouldShowBonusPrompt(view == gameView, isPlaying)) co_return;
  // Collected meanwhile, or already asked by a prompt started for another view.
  if (!isBonus || !isBonusReady) co_return;
  isBonusReady = false;
  ShowConfirm(target, kBonusPromptTitle, kBonusPromptBody, kBonusPromptConfirm, kBonusPromptCancel,
              [this](bool collect) {
                if (collect) OnShop();
              });
}

void Game::StartBonusPrompt(ObjectHandle view) {
  if (!ShouldStartBonusPrompt(isBonus, isBonusReady)) return;
  _engine.StartRoutine(ShowBonus(view));
}

void Game::ResultConfirmView(std::string_view strResult) {
  if (strResult == kAdRewardMessage) GetAdReward();
}

}  // namespace cw
