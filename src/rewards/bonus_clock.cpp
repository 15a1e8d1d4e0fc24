/*
 * Turns a stored bonus time and the current UTC time into countdown texts, label states and
 * yes-or-no decisions. Nothing here keeps state or touches the screen: the caller holds the flags
 * and the last tick count, passes them in and applies what comes back. A refresh splits the
 * remaining ticks once and builds both labels from that split, so they cannot disagree.
 */
#include "rewards/bonus_clock.hpp"

#include <cstdio>

namespace cw {

namespace {

// Hours are not padded, minutes and seconds are: 3 h 7 min 5 s gives "3:07:05".
std::string Clock(BonusCountdown remaining) {
  char text[48];
  if (remaining.days > 0) {
    std::snprintf(text, sizeof text, "%lldD %d:%02d:%02d", static_cast<long long>(remaining.days),
                  remaining.hours, remaining.minutes, remaining.seconds);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", remaining.hours, remaining.minutes,
                  remaining.seconds);
  }
  return text;
}

}  // namespace

BonusCountdown SplitRemaining(std::int64_t remainingTicks) {
  // A time already past counts as zero, which keeps negative remainders out of the text.
  if (remainingTicks < 0) remainingTicks = 0;
  // Each part is the whole count of its unit modulo the next larger one; days have no modulo. 27
  // hours become 1 day and 27 % 24 = 3 hours.
  return {static_cast<int>(remainingTicks / kTicksPerHour % 24),
          static_cast<int>(remainingTicks / kTicksPerMinute % 60),
          static_cast<int>(remainingTicks / kTicksPerSecond % 60), remainingTicks / kTicksPerDay};
}

std::string NextBonusText(BonusCountdown remaining) {
  return "NEXT BONUS " + Clock(remaining);
}

std::string NextBonusShopText(BonusCountdown remaining) {
  return "NEXT BONUS\n" + Clock(remaining);
}

std::string BonusReadyShopText(std::int64_t bonusCoins) {
  return "BONUS\n" + std::to_string(bonusCoins) + " COINS";
}

bool ShouldUpdateTimer(bool isBonus, std::int64_t lastTicks, std::int64_t nowTicks) {
  // Compares second numbers, not elapsed time: 1.9 s to 2.0 s refreshes, 2.0 s to 2.9 s does not.
  return !isBonus && nowTicks / kTicksPerSecond > lastTicks / kTicksPerSecond;
}

BonusTimerRefresh RefreshBonusTimer(bool isBonus, DateTime bonusTime, DateTime utcNow,
                                    std::int64_t bonusCoins) {
  BonusTimerRefresh refresh;
  refresh.ticks = utcNow.Ticks();
  if (isBonus) return refresh;
  refresh.changesLabels = true;
  // Due from its own tick on: the label says "BONUS" exactly while a tap collects it.
  if (bonusTime > utcNow) {
    const BonusCountdown remaining = SplitRemaining(bonusTime.Ticks() - utcNow.Ticks());
    refresh.mainText = NextBonusText(remaining);
    refresh.shopText = NextBonusShopText(remaining);
    refresh.shopSprite = kBonusButtonCountingSprite;
    return refresh;
  }
  refresh.mainText = std::string(kBonusReadyText);
  refresh.shopText = BonusReadyShopText(bonusCoins);
  refresh.shopSprite = kBonusButtonReadySprite;
  refresh.becomesCollectable = true;
  return refresh;
}

bool ShouldStartBonusPrompt(bool isBonus, bool isBonusReady) {
  return isBonus && isBonusReady;
}

bool ShouldShowBonusPrompt(bool viewIsTableView, bool isPlaying) {
  return !viewIsTableView || isPlaying;
}

std::string AdRewardBody(std::int64_t rewardCoins) {
  return "You earned " + std::to_string(rewardCoins) + " coins!";
}

std::string AdVideoUnfinishedBody(std::int64_t rewardCoins) {
  return "WATCH TO THE END TO EARN " + std::to_string(rewardCoins) + " COINS";
}

DateTime NextBonusTime(DateTime utcNow) {
  return utcNow.AddHours(kBonusIntervalHours);
}

DateTime BonusTimeWithinOneWait(DateTime stored, DateTime utcNow) {
  const DateTime latest = NextBonusTime(utcNow);
  // At 10:00 a stored 15:00 becomes 14:00, while 13:00 or a past time stays.
  return stored > latest ? latest : stored;
}

std::int64_t SecondsUntil(DateTime bonusTime, DateTime utcNow) {
  // Both lie inside the calendar range, so the difference cannot overflow.
  return (bonusTime.Ticks() - utcNow.Ticks()) / kTicksPerSecond;
}

}  // namespace cw
