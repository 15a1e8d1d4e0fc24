/*
 * Exercises the builder of the notification schedule and the helpers under it, with every time and
 * every draw passed in, so each expected value can be worked out by hand. Most tests take one
 * moment as both local time and UTC, build the schedule with a scripted random source, and then
 * look at order, ids, texts or fire times. The bonus time is compared in UTC, while fire times
 * come out in local time. Draws are consumed in schedule order: the variant first, then one hour
 * per dated entry, the Friday last. A scripted source given no values yields the low end of each
 * range, here variant 1 and hour 12.
 */
#include "rewards/notification_schedule.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rewards/scripted_random.hpp"

namespace cw {
namespace {

// FromCalendar's result is dereferenced unchecked, so only real calendar dates may be passed.
// Impossible dates are tested as text through GreetingFireTime instead.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return *DateTime::FromCalendar(year, month, day, hour, minute, second);
}

// Keeps the order of the schedule, so comparing with a list of ids checks the sequence as well as
// the contents.
std::vector<int> Ids(const std::vector<ScheduledNotification>& schedule) {
  std::vector<int> ids;
  for (const ScheduledNotification& n : schedule) ids.push_back(n.id);
  return ids;
}

// The pointer returned points into the vector passed in, so that vector must be a named one that
// outlives it. An absent id gives null, which tests use to mean "not scheduled".
const ScheduledNotification* Find(const std::vector<ScheduledNotification>& schedule, int id) {
  for (const ScheduledNotification& n : schedule) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

// Local time two hours ahead of UTC, so a mix-up of the two shows.
struct Moment {
  DateTime local;
  DateTime utc;
};
// 09:00 local becomes 07:00 UTC; a fire time counted from the wrong one is off by two hours.
Moment LocalAt(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  const DateTime local = At(year, month, day, hour, minute, second);
  return {local, local.AddHours(-2)};
}

TEST(ScheduledNotification, CarriesTheFixedTitleIconsAndChannel) {
  const DateTime now = At(2026, 5, 6, 7, 8, 9);
  // 604'800 seconds are 7 x 86'400, hence the seven days expected below.
  const ScheduledNotification n = NotificationByDelay(4, 604'800, "text", now);
  EXPECT_EQ(n.id, 4);
  EXPECT_EQ(n.title, "Cardwright");
  EXPECT_EQ(n.text, "text");
  EXPECT_EQ(n.smallIcon, "icon_0");
  EXPECT_EQ(n.largeIcon, "icon_1");
  EXPECT_EQ(n.channel, "default_channel");
  EXPECT_EQ(n.fireTime, now.AddDays(7));
  EXPECT_EQ(kDefaultChannel.name, "Default Channel");
  EXPECT_EQ(kDefaultChannel.description, "Generic notifications");
  EXPECT_EQ(kDefaultChannel.importance, 3);
}

TEST(NotificationSchedule, EverythingInTableOrderBeforeTheDatedHolidays) {
  // Early enough that all six fixed dates of 2024 are still ahead, and with the bonus an hour away
  // nothing is dropped: the list below is the complete schedule.
  const Moment now = LocalAt(2023, 6, 1, 9);  // a Thursday
  ScriptedRandom random;
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(now.utc.AddHours(1), now.utc, now.local, random);
  const std::vector<int> expected = {1,   24,  3,   4,   5,   6,    7,    8,    101,  102,  103,
                                     104, 105, 106, 107, 325, 2401, 2402, 2403, 2404, 2405, 10};
  EXPECT_EQ(Ids(schedule), expected);
  // One draw for the variant, then one hour for each of the fourteen dates.
  ASSERT_EQ(random.calls.size(), 15u);
  // The upper bound is exclusive: (1, 22) yields 1 to 21 and so skips variant 0, and (12, 21)
  // yields the hours 12 to 20.
  EXPECT_EQ(random.calls[0], std::make_pair(1, 22));
  for (std::size_t i = 1; i < random.calls.size(); ++i) {
    EXPECT_EQ(random.calls[i], std::make_pair(12, 21)) << i;
  }
}

TEST(NotificationSchedule, RemindersByDelayCountFromLocalNow) {
  const Moment now = LocalAt(2026, 8, 3, 10, 11, 12);
  ScriptedRandom random;
  // A bonus time equal to now adds no bonus entry, which leaves the reminders at the head of the
  // schedule.
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(now.utc, now.utc, now.local, random);
  struct Case {
    int id;
    std::int64_t delay;
    std::string text;
  };
  // In days the delays are 3, 3, 7, 15 days and 15 hours, 30, 60 and 90. The name in reminder 3
  // follows from the unscripted draw of 1.
  const Case cases[] = {
      {24, 259'200, "⏰Time to enjoy ♦️♥️♣️♠️Cardwright!!"},
      {3, 259'200, "💵Come & Win 'TENS OR BETTER' now!!!"},
      {4, 604'800, "💡Don't miss FREE COINS FREE COINS and a chance of BIG WIN!"},
      {5, 1'350'000, "🌟Let's enjoy VIDEO POKER with ♦️♥️♣️♠️Cardwright!!!"},
      {6, 2'592'000, "😄Time to win another ROYAL FLUSH!"},
      {7, 5'184'000, "😎Just DEAL, HOLD and DRAW on ♦️♥️♣️♠️Cardwright!!!"},
      {8, 7'776'000,
       "🎉FREE COINS are ready!! Come & Enjoy ♦️♥️♣️♠️Cardwright!!!"},
  };
  for (const Case& c : cases) {
    const ScheduledNotification* n = Find(schedule, c.id);
    ASSERT_NE(n, nullptr) << c.id;
    EXPECT_EQ(n->fireTime, now.local.AddSeconds(c.delay)) << c.id;
    EXPECT_EQ(n->text, c.text) << c.id;
  }
}

// Every text the player reads is whole: no word left out between two spaces, none cut short
// before its closing exclamation mark.
TEST(NotificationSchedule, EveryTextIsWhole) {
  std::vector<std::string_view> texts{kFridayGreetingText};
  for (const DelayedReminder& r : DelayedReminders()) {
    // This reminder's text depends on the variant drawn, so it is checked in full for one draw in
    // the test above rather than here.
    if (r.id != kVariantReminderId) texts.push_back(r.text);
  }
  for (const auto table : {YearlyGreetings(), DatedGreetings()}) {
    for (const DatedGreeting& g : table) texts.push_back(g.text);
  }
  for (const std::string_view text : texts) {
    EXPECT_EQ(text.find("  "), std::string_view::npos) << text;
    EXPECT_TRUE(text.ends_with('!')) << text;
  }
}

TEST(NotificationSchedule, BonusNotificationOnlyWhileTheBonusTimeIsAhead) {
  const Moment now = LocalAt(2026, 8, 3, 10, 11, 12);
  struct Case {
    std::int64_t bonusOffsetTicks;
    bool scheduled;
    std::int64_t delaySeconds;
  };
  // The delay is cut to whole seconds: half a second short of four hours is 14'399.5 s and becomes
  // 14'399. Whether to schedule is decided on the ticks before that cut, so a single tick ahead
  // still gives an entry, with delay 0.
  const Case cases[] = {
      {4 * kTicksPerHour - kTicksPerSecond / 2, true, 4 * 3600 - 1},  // fraction dropped
      {kTicksPerSecond, true, 1},
      {1, true, 0},
      {0, false, 0},               // due now: collectable at the next refresh
      {-kTicksPerHour, false, 0},  // collectable at the pause
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    const std::vector<ScheduledNotification> schedule =
        BuildNotificationSchedule(now.utc.AddTicks(c.bonusOffsetTicks), now.utc, now.local, random);
    const ScheduledNotification* bonus = Find(schedule, 1);
    ASSERT_EQ(bonus != nullptr, c.scheduled) << c.bonusOffsetTicks;
    if (bonus) {
      EXPECT_EQ(schedule.front().id, 1);
      EXPECT_EQ(bonus->text, "♠️Come & Collect 🎁FREE BONUS COINS!");
      // The delay is measured between two UTC times but added to local now.
      EXPECT_EQ(bonus->fireTime, now.local.AddSeconds(c.delaySeconds));
    } else {
      EXPECT_EQ(schedule.front().id, 24);
    }
  }
}

TEST(VariantReminder, NeverNamesTheFirstVariant) {
  EXPECT_EQ(ReminderVariantName(rules::GAME::deuces_wild), "DEUCES WILD");
  EXPECT_EQ(ReminderVariantName(rules::GAME::aces_n_faces), "ACES N FACES");
  EXPECT_EQ(ReminderVariantName(rules::GAME::double_double_aces_n_faces),
            "DOUBLE DOUBLE ACES N FACES");

  // Both ends of the drawn range.
  ScriptedRandom low{1};
  EXPECT_EQ(DrawReminderVariant(low), rules::GAME::tens_or_better);
  ScriptedRandom high{rules::GAMES - 1};
  EXPECT_EQ(DrawReminderVariant(high), rules::GAME::ace_n_deuce_bonus_poker);

  // A fixed seed keeps the run repeatable, and 2000 draws over 21 variants leave practically no
  // chance of missing one.
  StdRandom random(2024);
  std::set<rules::GAME> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(DrawReminderVariant(random));
  EXPECT_EQ(seen.count(rules::GAME::jacks_or_better), 0u);
  // Together with the zero count above, this size means that every variant but the first turned
  // up.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(rules::GAMES - 1));
}

TEST(GreetingFireTime, HourIsDrawnFromTwelveToTwentyInclusive) {
  const DateTime now = At(2026, 1, 10, 8);
  StdRandom random(7);
  std::set<int> hours;
  for (int i = 0; i < 1000; ++i) {
    const std::optional<DateTime> fire = GreetingFireTime("xxxx-07-04", now, random);
    ASSERT_TRUE(fire);
    // Now is in January, so 4 July is still ahead and stays in the same year.
    EXPECT_EQ(fire->Date(), At(2026, 7, 4));
    EXPECT_EQ(fire->Minute(), 0);
    EXPECT_EQ(fire->Second(), 0);
    hours.insert(fire->Hour());
  }
  EXPECT_EQ(hours, (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(GreetingFireTime, YearlyDatesMoveToNextYearOnlyOnceTheirDayHasPassed) {
  struct Case {
    const char* name;
    DateTime now;
    const char* date;
    int hour;
    DateTime expected;
  };
  // Only the day decides, not the hour. On 1 March 2024, day 61 of the year, 17 March is day 77
  // and stays in 2024, while 14 February is day 45 and moves to 2025.
  const Case cases[] = {
      // On the holiday itself, even after the drawn hour.
      {"christmas eve evening", At(2026, 12, 24, 22), "xxxx-12-24", 13, At(2026, 12, 24, 13)},
      {"halloween passed", At(2026, 12, 24, 22), "xxxx-10-31", 15, At(2027, 10, 31, 15)},
      {"christmas ahead", At(2026, 12, 24, 22), "xxxx-12-25", 20, At(2026, 12, 25, 20)},
      {"new year next", At(2026, 12, 31, 23, 59), "xxxx-01-01", 12, At(2027, 1, 1, 12)},
      {"new year today", At(2027, 1, 1, 0, 30), "xxxx-01-01", 12, At(2027, 1, 1, 12)},
      // A leap year shifts both days of the year alike.
      {"leap year, later", At(2024, 3, 1, 9), "xxxx-03-17", 12, At(2024, 3, 17, 12)},
      {"leap year, passed", At(2024, 3, 1, 9), "xxxx-02-14", 12, At(2025, 2, 14, 12)},
      {"leap day", At(2024, 2, 29, 9), "xxxx-03-01", 12, At(2024, 3, 1, 12)},
  };
  for (const Case& c : cases) {
    ScriptedRandom random{c.hour};
    EXPECT_EQ(GreetingFireTime(c.date, c.now, random), c.expected) << c.name;
  }
}

// Unlike a yearly date, a fixed one has no next year to move to, so the full fire time counts: at
// 13:00 a drawn 12 is dropped and a 14 kept. A fire time equal to now is still kept.
TEST(GreetingFireTime, FixedDatesAreDroppedOnceTheirFireTimeHasPassed) {
  struct Case {
    const char* name;
    DateTime now;
    int hour;
    std::optional<DateTime> expected;
  };
  const Case cases[] = {
      {"days before", At(2024, 3, 1, 9), 12, At(2024, 3, 31, 12)},
      {"same day, hour ahead", At(2024, 3, 31, 13), 14, At(2024, 3, 31, 14)},
      {"same day, to the second", At(2024, 3, 31, 14), 14, At(2024, 3, 31, 14)},
      {"same day, hour passed", At(2024, 3, 31, 13), 12, std::nullopt},
      {"day after", At(2024, 4, 1, 0), 20, std::nullopt},
      {"years after", At(2026, 1, 1, 0), 20, std::nullopt},
  };
  for (const Case& c : cases) {
    ScriptedRandom random{c.hour};
    EXPECT_EQ(GreetingFireTime("2024-03-31", c.now, random), c.expected) << c.name;
  }
}

TEST(GreetingFireTime, UnreadableDatesScheduleNothingAndDrawNothing) {
  for (const char* bad : {"", "2024-13-01", "2024-02-30", "xxxx-02-30", "2024-3-1",
                          "2024-03-31T10:00:00", "xxxx", "yyyy-MM-dd"}) {
    ScriptedRandom random;
    EXPECT_FALSE(GreetingFireTime(bad, At(2024, 1, 1), random)) << bad;
    // The date must be read before the hour is drawn; a draw spent on a bad date would shift every
    // later one in the schedule.
    EXPECT_TRUE(random.calls.empty()) << bad;
  }
}

TEST(NotificationSchedule, DatedGreetingsInThePastAreLeftOut) {
  // Easter 2024 at 13:00 with every hour drawn as 12: the greeting for today has passed.
  const Moment easter = LocalAt(2024, 3, 31, 13);
  ScriptedRandom random;
  const std::vector<int> ids =
      Ids(BuildNotificationSchedule(easter.utc, easter.utc, easter.local, random));
  // 2402 is Easter's own greeting, one hour late; the other two belong to earlier dates.
  for (int gone : {325, 2401, 2402}) EXPECT_EQ(std::count(ids.begin(), ids.end(), gone), 0) << gone;
  for (int ahead : {2403, 2404, 2405}) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ahead), 1) << ahead;
  }

  const Moment later = LocalAt(2026, 2, 1, 9);
  ScriptedRandom random2;
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(later.utc, later.utc, later.local, random2);
  for (const DatedGreeting& g : DatedGreetings()) EXPECT_EQ(Find(schedule, g.id), nullptr) << g.id;
  // The yearly ones are all there, each within the coming year.
  for (const DatedGreeting& g : YearlyGreetings()) {
    const ScheduledNotification* n = Find(schedule, g.id);
    ASSERT_NE(n, nullptr) << g.id;
    EXPECT_EQ(n->text, g.text);
    // Compares dates, not times, because a yearly greeting for today is kept even when its hour
    // has gone.
    EXPECT_GE(n->fireTime.Date(), later.local.Date());
    EXPECT_LT(n->fireTime, later.local.AddYears(1));
  }
}

TEST(NotificationSchedule, ChristmasEveAndHalloween) {
  const Moment eve = LocalAt(2026, 12, 24, 21);
  ScriptedRandom random;
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(eve.utc, eve.utc, eve.local, random);
  const ScheduledNotification* christmasEve = Find(schedule, 106);
  ASSERT_NE(christmasEve, nullptr);
  // Nine hours before now, yet still scheduled for today; Halloween below, a day already over,
  // goes to 2027.
  EXPECT_EQ(christmasEve->fireTime, At(2026, 12, 24, 12));
  EXPECT_EQ(christmasEve->text,
            "🎄Merry Christmas!! Let's make a big win with ♦️♥️♣️♠️Cardwright!");
  const ScheduledNotification* halloween = Find(schedule, 105);
  ASSERT_NE(halloween, nullptr);
  EXPECT_EQ(halloween->fireTime, At(2027, 10, 31, 12));
}

// The result is text in the form GreetingFireTime reads as a fixed date, so a Friday whose hour
// has passed is dropped rather than moved on a week.
TEST(FridayGreeting, ComingFridayForEveryDayOfTheWeek) {
  // 2026-03-08 is a Sunday.
  const char* expected[] = {"2026-03-13", "2026-03-13", "2026-03-13", "2026-03-13",
                            "2026-03-13", "2026-03-13", "2026-03-20"};
  for (int day = 0; day < 7; ++day) {
    const DateTime now = At(2026, 3, 8 + day, 23, 59, 59);
    // Guards the table: the index is the day of the week with Sunday as 0, so entry 5 is Friday
    // the 13th itself and entry 6, Saturday, is the first to reach the 20th.
    ASSERT_EQ(now.DayOfWeek(), day);
    EXPECT_EQ(ComingFriday(now), expected[day]) << day;
  }
  // A Monday whose Friday lies in the next month and year.
  EXPECT_EQ(ComingFriday(At(2026, 12, 28, 8)), "2027-01-01");
}

TEST(FridayGreeting, TodayOnAFridayUnlessTheHourHasPassedSixDaysOnOnASaturday) {
  struct Case {
    const char* name;
    Moment now;
    int hour;
    std::optional<DateTime> expected;
  };
  const Case cases[] = {
      {"friday morning", LocalAt(2026, 3, 13, 9), 15, At(2026, 3, 13, 15)},
      {"friday, hour passed", LocalAt(2026, 3, 13, 16, 30), 16, std::nullopt},
      {"friday night", LocalAt(2026, 3, 13, 21), 20, std::nullopt},
      {"saturday", LocalAt(2026, 3, 14, 9), 12, At(2026, 3, 20, 12)},
  };
  for (const Case& c : cases) {
    // The Friday draw is the last of the schedule's fifteen.
    ScriptedRandom random{1, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, c.hour};
    const std::vector<ScheduledNotification> schedule =
        BuildNotificationSchedule(c.now.utc, c.now.utc, c.now.local, random);
    const ScheduledNotification* friday = Find(schedule, 10);
    // Asserted first, so the dereference of c.expected below runs only when it holds a value.
    ASSERT_EQ(friday != nullptr, c.expected.has_value()) << c.name;
    if (friday) {
      EXPECT_EQ(schedule.back().id, 10);
      EXPECT_EQ(friday->fireTime, *c.expected) << c.name;
      EXPECT_EQ(friday->text, "🎉Thanks God! It's Friday Poker Time♦️♥️♣️♠!!");
    }
  }
}

}  // namespace
}  // namespace cw
