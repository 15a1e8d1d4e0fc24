#pragma once

#include <cstdint>
#include <string_view>

#include "ads/rewarded_outcome.hpp"
#include "controller/game_part.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"
#include "services/date_time.hpp"

namespace cw {

class Image;
class Label;

// The free bonus every four hours and the ad reward: the bonus clock, its countdown texts, the
// two payouts and the dialogs around them. The game holds it.
class BonusRewards : public GamePart {
 public:
  using GamePart::GamePart;

  // When the next free bonus can be collected (UTC), and the UTC ticks of the last bonus timer
  // tick; both set at the main start-up.
  DateTime bonusTime;
  std::int64_t ticks = 0;
  bool isBonus = false;       // the bonus is collectable now
  bool isBonusReady = false;  // the bonus-ready prompt is still owed for it
  bool isWatchAd = false;     // a rewarded ad was tried since the coin screen last opened
  // The countdown texts; each is empty until its screen is built (the lobby, the coin screen),
  // and an empty one is skipped.
  Handle<Label> bonusText_main;
  Handle<Label> bonusText_shop;
  Handle<Image> bonusButton_shop;

  // Refreshes `ticks`, the bonus state and the countdown texts.
  void UpdateTimer();
  // The game's per-frame step: a refresh once per wall-clock second.
  void TickBonusTimer();
  // Right after a bonus button is built: while the bonus counts down, shows the countdown at
  // once instead of the build-time text until the next once-a-second refresh.
  void ShowBonusCountdownNow();
  // Collects the free bonus when it is collectable (or has come due since the last refresh):
  // +FREE_BONUS coins, saved, and the next one four hours from now. Does nothing while counting
  // down.
  void GetBonus();
  // Pays AD_REWARD coins and saves them.
  void GetAdReward();
  // The bonus-ready prompt over `view` after a 1.5 s wait; a prompt meant for the table view
  // shows only if the player is still at a table by then (else it stays owed).
  Routine ShowBonus(ObjectHandle view);
  // Starts ShowBonus over `view` when the bonus is collectable and its prompt owed (on opening
  // a table, on returning to the lobby).
  void StartBonusPrompt(ObjectHandle view);
  // A result delivered by name from outside the program: "GetAdReward" pays the ad reward.
  void ResultConfirmView(std::string_view strResult);
  // The answer of a rewarded ad tried from the coin screen: watched to the end pays and stores
  // the reward at once, then the reward dialog says so (its OK only closes it); otherwise a
  // short alert says why nothing was paid. Either way the closing interstitial is off for this
  // visit.
  void OnAdRewarded(RewardedOutcome outcome);
};

}  // namespace cw
