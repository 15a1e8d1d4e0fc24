#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/date_time.hpp"

namespace cw {

inline constexpr std::int64_t kBonusIntervalHours = 4;
inline constexpr double kBonusPromptDelaySeconds = 1.5;

inline constexpr std::string_view kBonusReadyText = "BONUS";
inline constexpr std::string_view kBonusButtonCountingSprite = "Images/bt_gray";
inline constexpr std::string_view kBonusButtonReadySprite = "Images/bt_green";
inline constexpr std::string_view kBonusNotificationText =
    "♠️Come & Collect 🎁FREE BONUS COINS!";
inline constexpr int kBonusNotificationId = 1;

// The time left until the next bonus, split the way the countdown shows it: whole days, then the
// hours component (0..23), and every part drops its fraction. Days are there only while the
// clock runs behind the stored bonus time (set back while the game runs).
struct BonusCountdown {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  std::int64_t days = 0;
  friend bool operator==(BonusCountdown, BonusCountdown) = default;
};

// Splits a non-negative remaining time in ticks.
BonusCountdown SplitRemaining(std::int64_t remainingTicks);

// "NEXT BONUS 3:07:05", the lobby's label; "NEXT BONUS 1D 11:59:59" with a day or more left.
[[nodiscard]] std::string NextBonusText(BonusCountdown remaining);
// "NEXT BONUS\n3:07:05", the coin screen's label.
[[nodiscard]] std::string NextBonusShopText(BonusCountdown remaining);
// "BONUS\n500 COINS" for 500, the coin screen's label while the bonus is collectable.
[[nodiscard]] std::string BonusReadyShopText(std::int64_t bonusCoins);

// The per-frame check: true when the bonus is still counting down and the wall clock has entered
// a later whole second than the one of the last refresh.
[[nodiscard]] bool ShouldUpdateTimer(bool isBonus, std::int64_t lastTicks, std::int64_t nowTicks);

// What one timer refresh does. The refresh always records `ticks`; with the bonus already
// collectable it stops there and changes nothing else.
struct BonusTimerRefresh {
  std::int64_t ticks = 0;      // the new value of the `ticks` field
  bool changesLabels = false;  // false: the bonus was already collectable, nothing else changes
  bool becomesCollectable = false;  // set `isBonus` and `isBonusReady`
  std::string mainText;             // for `bonusText_main`
  std::string shopText;             // for `bonusText_shop`, when the coin screen is built
  std::string_view shopSprite;      // for `bonusButton_shop`, when the coin screen is built
};

// The pure half of `UpdateTimer`: the bonus time and the current UTC time in, the new state of
// the labels out. The bonus is due from its bonus time on, to the tick; while it is ahead the
// countdown shows what is left, down to 0:00:00 in its last second.
// `bonusCoins` is the amount the coin screen's label names (the controller's FREE_BONUS).
BonusTimerRefresh RefreshBonusTimer(bool isBonus, DateTime bonusTime, DateTime utcNow,
                                    std::int64_t bonusCoins);

// The bonus-ready prompt is started (on opening a table, on returning to the lobby) only while
// the bonus is collectable and the prompt still owed.
[[nodiscard]] bool ShouldStartBonusPrompt(bool isBonus, bool isBonusReady);
// After the prompt's wait: a prompt meant for the table shows only if the player is still at a
// table; one for any other view always shows. Showing it clears `isBonusReady`.
[[nodiscard]] bool ShouldShowBonusPrompt(bool viewIsTableView, bool isPlaying);

// "You earned 50 coins!", the body of the dialog after a rewarded ad.
[[nodiscard]] std::string AdRewardBody(std::int64_t rewardCoins);
// "WATCH TO THE END TO EARN 50 COINS", after a video closed before its end.
[[nodiscard]] std::string AdVideoUnfinishedBody(std::int64_t rewardCoins);

// The bonus time after a collection.
DateTime NextBonusTime(DateTime utcNow);

// A stored bonus time as the start-up takes it: one further ahead than a collection puts it (a
// clock set back, a value from the future) is read as NextBonusTime(utcNow), so the bonus comes
// at most one wait from now.
[[nodiscard]] DateTime BonusTimeWithinOneWait(DateTime stored, DateTime utcNow);

// Whole seconds from now until the bonus time, fraction dropped; negative when it has passed.
std::int64_t SecondsUntil(DateTime bonusTime, DateTime utcNow);

}  // namespace cw
