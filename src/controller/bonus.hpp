#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "ads/rewarded_outcome.hpp"
#include "controller/dialog_port.hpp"
#include "controller/sounds.hpp"
#include "engine/handle.hpp"
#include "engine/routine.hpp"
#include "services/date_time.hpp"

namespace cw {

class Engine;
class Image;
class Label;
struct MoneyMeters;
struct Platform;
namespace model {
class Table;
class Wallet;
}  // namespace model

// The free bonus every four hours and the ad reward: the bonus clock, its countdown texts, the
// two payouts and the dialogs around them. The game holds it.
class BonusRewards {
 public:
  static constexpr std::int64_t FREE_BONUS = 500;
  static constexpr std::int64_t AD_REWARD = 50;

  // The coins: read from the model, paid in and saved by the game.
  struct Coins {
    const model::Wallet& wallet;
    const model::Table& table;
    std::function<void(std::int64_t)> gain;  // coins from outside a round, not yet saved
    std::function<MoneyMeters()> meters;     // the money meters of the screens built so far
    std::function<bool()> saveMoney;         // the coins and the bonus clock in one step
    std::function<void()> saveCash;
  };
  // The screens the prompts go over, and what the bonus asks of them.
  struct Screens {
    const ObjectHandle& gameView;
    const ObjectHandle& shopView;
    const bool& isPlaying;            // at a table
    std::function<bool()> shopBuilt;  // the coin screen has been built
    std::function<void()> openShop;   // the coin screen opens
  };
  // `notifyBonus` tells the device when the next bonus is due.
  BonusRewards(Engine& engine, const Platform& platform, SoundPort sound, DialogPort dialogs,
               Coins coins, Screens screens, std::function<void()> notifyBonus);
  BonusRewards(const BonusRewards&) = delete;
  BonusRewards& operator=(const BonusRewards&) = delete;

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

 private:
  Engine& _engine;
  const Platform& _platform;
  SoundPort _sound;
  DialogPort _dialogs;
  Coins _coins;
  Screens _screens;
  std::function<void()> _notifyBonus;
};

}  // namespace cw
