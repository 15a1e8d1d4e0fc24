/*
 * Checks the arithmetic and wording of the timed bonus, with the current time passed in as an
 * argument so that results do not depend on the real clock. A collection sets the next bonus time,
 * the time left is split into days, hours, minutes and seconds, and RefreshBonusTimer turns that
 * into label texts or reports that the bonus is due. Times are counted in ticks, and several cases
 * sit one tick to either side of a boundary, where an off-by-one would show.
 */
#include "rewards/bonus_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cw {
namespace {

// The result of FromCalendar is dereferenced unchecked, so the arguments must form a real calendar
// date.
DateTime At(int year, int month, int day, int hour, int minute, int second) {
  return *DateTime::FromCalendar(year, month, day, hour, minute, second);
}

const DateTime kNow = At(2026, 3, 14, 9, 26, 53);

TEST(BonusCountdown, SplitsTheRemainingTime) {
  struct Case {
    std::int64_t ticks;
    // The fields run hours, minutes, seconds and then days, so {2, 0, 0, 1} is one day and two
    // hours; days left out count as 0.
    BonusCountdown expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},
      {3 * kTicksPerHour + 7 * kTicksPerMinute + 5 * kTicksPerSecond, {3, 7, 5}},
      // A fraction of a second is dropped, never rounded up.
      {4 * kTicksPerHour - 1, {3, 59, 59}},
      {kTicksPerSecond - 1, {0, 0, 0}},
      // Whole days apart from the hours: one day and two hours.
      {kTicksPerDay + 2 * kTicksPerHour, {2, 0, 0, 1}},
      {3 * kTicksPerDay + 23 * kTicksPerHour + 59 * kTicksPerMinute, {23, 59, 0, 3}},
      {kTicksPerDay - 1, {23, 59, 59, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitRemaining(c.ticks), c.expected) << c.ticks;
}

TEST(BonusCountdown, Texts) {
  // Hours are not padded, while minutes and seconds take two digits. A day count appears only when
  // it is not zero.
  EXPECT_EQ(NextBonusText({3, 7, 5}), "NEXT BONUS 3:07:05");
  EXPECT_EQ(NextBonusText({0, 0, 0}), "NEXT BONUS 0:00:00");
  EXPECT_EQ(NextBonusText({23, 59, 59}), "NEXT BONUS 23:59:59");
  EXPECT_EQ(NextBonusShopText({3, 7, 5}), "NEXT BONUS\n3:07:05");
  // 36 hours ahead, as a clock set back shows it: the day is not dropped.
  EXPECT_EQ(NextBonusText(SplitRemaining(36 * kTicksPerHour - kTicksPerSecond)),
            "NEXT BONUS 1D 11:59:59");
  EXPECT_EQ(NextBonusShopText({0, 0, 1, 12}), "NEXT BONUS\n12D 0:00:01");
  EXPECT_EQ(BonusReadyShopText(500), "BONUS\n500 COINS");
}

// The result is the earlier of the stored time and four hours from now. A time 30 hours past stays
// as it is, since it is simply due, while one 36 hours ahead is pulled back to four.
TEST(BonusTimer, AStoredTimeIsAtMostOneWaitAhead) {
  struct Case {
    DateTime stored;
    DateTime expected;
  };
  const Case cases[] = {
      {kNow, kNow},
      {kNow.AddHours(-30), kNow.AddHours(-30)},
      {kNow.AddHours(4), kNow.AddHours(4)},
      {kNow.AddHours(4).AddSeconds(1), kNow.AddHours(4)},
      {kNow.AddHours(36), kNow.AddHours(4)},
      {At(9999, 12, 31, 0, 0, 0), kNow.AddHours(4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BonusTimeWithinOneWait(c.stored, kNow), c.expected) << c.stored.ToText();
  }
}

// What counts is a change of whole second, not the time elapsed: one tick is enough if it crosses
// the boundary, and a full second less one tick is not if it stays inside.
TEST(BonusTimer, RefreshesOncePerWallClockSecond) {
  // Must be a whole multiple of kTicksPerSecond, or the one-tick cases would no longer straddle a
  // boundary.
  const std::int64_t second = 63'900'000'000 * kTicksPerSecond;
  struct Case {
    bool isBonus;
    std::int64_t last;
    std::int64_t now;
    bool expected;
  };
  const Case cases[] = {
      {false, second, second, false},
      {false, second, second + kTicksPerSecond - 1, false},  // same whole second
      {false, second + kTicksPerSecond - 1, second + kTicksPerSecond, true},
      {false, second, second + 5 * kTicksPerSecond, true},
      {false, second, second - kTicksPerSecond, false},     // clock moved back
      {true, second, second + 5 * kTicksPerSecond, false},  // collectable: no refresh
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldUpdateTimer(c.isBonus, c.last, c.now), c.expected)
        << c.isBonus << " " << c.last << " " << c.now;
  }
}

TEST(BonusTimer, CountsDownWhileTheBonusTimeIsAhead) {
  // The 500 is the coin amount; it shows up only in the shop text of a bonus that is due.
  const BonusTimerRefresh r =
      RefreshBonusTimer(false, kNow.AddHours(3).AddMinutes(7).AddSeconds(5), kNow, 500);
  EXPECT_EQ(r.ticks, kNow.Ticks());
  EXPECT_TRUE(r.changesLabels);
  EXPECT_FALSE(r.becomesCollectable);
  EXPECT_EQ(r.mainText, "NEXT BONUS 3:07:05");
  EXPECT_EQ(r.shopText, "NEXT BONUS\n3:07:05");
  EXPECT_EQ(r.shopSprite, "Images/bt_gray");
}

// The label says "BONUS" from the bonus time's own tick on, the moment a tap collects it; one
// tick before, the last second of the countdown shows.
TEST(BonusTimer, DueFromItsOwnTick) {
  // One tick left already reads 0:00:00 because the fraction is dropped, so the text alone cannot
  // tell whether the bonus is due.
  const BonusTimerRefresh before = RefreshBonusTimer(false, kNow.AddTicks(1), kNow, 500);
  EXPECT_FALSE(before.becomesCollectable);
  EXPECT_EQ(before.mainText, "NEXT BONUS 0:00:00");

  for (const DateTime now : {kNow, kNow.AddTicks(1)}) {
    const BonusTimerRefresh due = RefreshBonusTimer(false, kNow, now, 500);
    EXPECT_TRUE(due.becomesCollectable);
    EXPECT_EQ(due.mainText, "BONUS");
    EXPECT_EQ(due.shopText, "BONUS\n500 COINS");
    EXPECT_EQ(due.shopSprite, "Images/bt_green");
  }
}

TEST(BonusTimer, MoreThanADayAheadShowsTheDays) {
  // The refresh does not limit the wait itself: 26 hours ahead are shown in full, though
  // BonusTimeWithinOneWait would cut them to four.
  const BonusTimerRefresh r = RefreshBonusTimer(false, kNow.AddDays(1).AddHours(2), kNow, 500);
  EXPECT_EQ(r.mainText, "NEXT BONUS 1D 2:00:00");
  EXPECT_EQ(r.shopText, "NEXT BONUS\n1D 2:00:00");
  EXPECT_FALSE(r.becomesCollectable);
}

// becomesCollectable reports the change, not the state, so it stays false here although the bonus
// time is an hour past. The texts are left empty, which makes changesLabels the thing to check
// before using them.
TEST(BonusTimer, AlreadyCollectableOnlyRecordsTheTicks) {
  const BonusTimerRefresh r = RefreshBonusTimer(true, kNow.AddHours(-1), kNow, 500);
  EXPECT_EQ(r.ticks, kNow.Ticks());
  EXPECT_FALSE(r.changesLabels);
  EXPECT_FALSE(r.becomesCollectable);
  EXPECT_TRUE(r.mainText.empty());
}

TEST(BonusPrompt, StartsWhileOwedAndShowsUnlessTheTableWasLeft) {
  struct Case {
    bool isBonus, isBonusReady, starts;
  };
  // Both flags are needed to start the prompt; these are the four combinations.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                        Case{false, false, false}}) {
    EXPECT_EQ(ShouldStartBonusPrompt(c.isBonus, c.isBonusReady), c.starts)
        << c.isBonus << c.isBonusReady;
  }
  struct Show {
    bool viewIsTableView, isPlaying, shows;
  };
  // Only the table view with no play going on suppresses the prompt; outside that view isPlaying
  // makes no difference.
  for (const Show& s : {Show{false, false, true}, Show{false, true, true}, Show{true, true, true},
                        Show{true, false, false}}) {
    EXPECT_EQ(ShouldShowBonusPrompt(s.viewIsTableView, s.isPlaying), s.shows)
        << s.viewIsTableView << s.isPlaying;
  }
  EXPECT_EQ(AdRewardBody(50), "You earned 50 coins!");
}

TEST(BonusCollection, NextBonusIsFourHoursOnAndCountsDownFromJustUnder) {
  // The odd 1234 ticks show that the next time is counted from the exact tick of collection, not
  // from a rounded second.
  const DateTime collected = kNow.AddTicks(1234);
  const DateTime next = NextBonusTime(collected);
  EXPECT_EQ(next.Ticks() - collected.Ticks(), 4 * kTicksPerHour);
  // The refresh right after collecting runs a moment later.
  const BonusTimerRefresh r = RefreshBonusTimer(false, next, collected.AddTicks(1), 500);
  EXPECT_EQ(r.mainText, "NEXT BONUS 3:59:59");
}

// Ten seconds less one tick gives 9, and a target already past gives a negative number instead of
// being held at 0.
TEST(BonusCollection, NotificationDelayDropsTheFraction) {
  EXPECT_EQ(SecondsUntil(NextBonusTime(kNow), kNow), 4 * 3600);
  EXPECT_EQ(SecondsUntil(kNow.AddTicks(kTicksPerSecond * 10 - 1), kNow), 9);
  EXPECT_EQ(SecondsUntil(kNow, kNow), 0);
  EXPECT_LT(SecondsUntil(kNow, kNow.AddSeconds(3)), 0);
}

}  // namespace
}  // namespace cw
