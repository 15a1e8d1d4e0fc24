// The controller's notification schedule as the device's service receives it: at start-up, on
// pauses, after a bonus, with the local fire times the rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engagement_fixture.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notification_schedule.hpp"
#include "rewards/notifier.hpp"

namespace cw {
namespace {

constexpr std::int64_t kOneHourEast = 3600;

DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return *DateTime::FromCalendar(year, month, day, hour, minute);
}

class NotificationsTest : public ::testing::Test, public test::EngagementFixture {
 protected:
  // The clock at `local`, one hour east of Greenwich, so every fire time also checks the
  // conversion to the service's UTC.
  void SetLocalNow(DateTime local) {
    fakes.Clock().SetUtcOffsetSeconds(kOneHourEast);
    fakes.Clock().SetUtcNow(local.AddHours(-1));
  }
  RecordingNotifications& Service() { return fakes.Notifications(); }
  std::optional<Notification> Held(int id) {
    for (const HeldNotification& held : Service().List(fakes.Clock().UtcNow().Ticks())) {
      if (held.notification.id == id) return held.notification;
    }
    return std::nullopt;
  }
  // The local fire time of a held id.
  std::optional<DateTime> FireLocal(int id) {
    const std::optional<Notification> held = Held(id);
    if (!held) return std::nullopt;
    return DateTime::FromTicks(held->fireTimeTicks).AddHours(1);
  }
  bool Sent(int id) {
    const std::vector<int> ids = Service().SentIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  // The game started and its next frame run: the start-up's schedule is written then.
  void StartAndSchedule() {
    Start();
    Step();
  }
  // Held fire times (UTC ticks) and texts by id.
  std::vector<std::pair<std::int64_t, std::string>> Schedule() {
    std::vector<std::pair<std::int64_t, std::string>> held;
    for (const HeldNotification& h : Service().List(fakes.Clock().UtcNow().Ticks())) {
      held.emplace_back(h.notification.fireTimeTicks, h.notification.text);
    }
    return held;
  }
  // Draws of one schedule: the variant of reminder 3, then the hours of the seven yearly, the
  // six dated greetings and the Friday.
  static std::vector<int> ScheduleDraws(int variant, std::vector<int> yearly,
                                        std::vector<int> dated, int friday) {
    std::vector<int> draws{variant};
    draws.insert(draws.end(), yearly.begin(), yearly.end());
    draws.insert(draws.end(), dated.begin(), dated.end());
    draws.push_back(friday);
    return draws;
  }
};

TEST_F(NotificationsTest, StartUpRegistersTheChannelThenSchedulesWithoutWaitingForPermission) {
  SetLocalNow(At(2026, 3, 14, 10));
  Service().HoldPermissionAnswer(true);
  Start();
  // The first frame shows without the schedule; the next one writes it.
  EXPECT_TRUE(Service().SentIds().empty());
  Step();

  ASSERT_FALSE(Service().Calls().empty());
  EXPECT_EQ(Service().Calls().front().operation, "channel");
  const std::vector<NotificationChannel> channels = Service().Channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "default_channel");
  EXPECT_EQ(channels[0].name, "Default Channel");
  EXPECT_EQ(channels[0].description, "Generic notifications");
  EXPECT_EQ(channels[0].importance, NotificationImportance::Default);

  // The permission is still being asked for, and the schedule is already there.
  EXPECT_EQ(Service().Permission(), NotificationPermission::RequestPending);
  const std::vector<int> expected{24, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 10};
  EXPECT_EQ(Service().SentIds(), expected);
  const std::optional<Notification> reminder = Held(24);
  ASSERT_TRUE(reminder);
  EXPECT_EQ(reminder->title, "Cardwright");
  EXPECT_EQ(reminder->smallIcon, "icon_0");
  EXPECT_EQ(reminder->largeIcon, "icon_1");
  EXPECT_EQ(reminder->channel, "default_channel");
  EXPECT_EQ(FireLocal(24), At(2026, 3, 17, 10));
  EXPECT_EQ(FireLocal(5), At(2026, 3, 14, 10).AddSeconds(1'350'000));

  Service().HoldPermissionAnswer(false);
  driver->Step();
  driver->Step();
  EXPECT_EQ(Service().Permission(), NotificationPermission::Allowed);
}

TEST_F(NotificationsTest, BonusNotificationOnlyWhileTheBonusIsAhead) {
  SetLocalNow(At(2026, 3, 14, 10));
  Start();
  const DateTime utcNow = fakes.Clock().UtcNow();
  // An id 1 from an earlier schedule, due at a time of its own.
  Notification earlier;
  earlier.id = kBonusNotificationId;
  earlier.channel = "default_channel";
  earlier.text = "earlier";
  earlier.fireTimeTicks = utcNow.AddMinutes(5).Ticks();
  ASSERT_TRUE(Service().Send(earlier));

  struct Case {
    const char* name;
    std::int64_t bonusInSeconds;
    bool scheduled;
  };
  for (const Case& c : {Case{"collectable since a minute", -60, false},
                        Case{"collectable this very moment", 0, false}}) {
    SCOPED_TRACE(c.name);
    Service().ClearCalls();
    game->Rewards().bonusTime = utcNow.AddSeconds(c.bonusInSeconds);
    engine->Pause();
    engine->Resume();
    EXPECT_FALSE(Sent(kBonusNotificationId));
    ASSERT_TRUE(Held(kBonusNotificationId));
    EXPECT_EQ(Held(kBonusNotificationId)->text, "earlier");
    EXPECT_EQ(Held(kBonusNotificationId)->fireTimeTicks, earlier.fireTimeTicks);
  }

  // Counting down: first in the schedule, at the bonus time to the whole second.
  Service().ClearCalls();
  game->Rewards().bonusTime = utcNow.AddSeconds(3600).AddTicks(kTicksPerSecond / 2);
  engine->Pause();
  engine->Resume();
  ASSERT_FALSE(Service().SentIds().empty());
  EXPECT_EQ(Service().SentIds().front(), kBonusNotificationId);
  EXPECT_EQ(Held(kBonusNotificationId)->text, kBonusNotificationText);
  EXPECT_EQ(FireLocal(kBonusNotificationId), At(2026, 3, 14, 11));
}

// The whole schedule is one batch of the service, at start-up and at every pause: every change of
// it comes between the batch's begin and its end, and nothing else does.
TEST_F(NotificationsTest, TheScheduleIsSentAsOneBatch) {
  SetLocalNow(At(2026, 3, 14, 10));
  StartAndSchedule();
  for (const char* when : {"start-up", "pause"}) {
    SCOPED_TRACE(when);
    // Reminders 24 and 3 have fired meanwhile, so the schedule also cancels.
    fakes.Clock().AdvanceSeconds(4 * 86'400);
    game->Rewards().bonusTime = fakes.Clock().UtcNow().AddSeconds(600);
    Service().ClearCalls();
    if (std::string(when) == "pause") {
      Service().ClearCalls();
      engine->Pause();
      engine->Resume();
    } else {
      game->Notifications().SendNotificationsAfterThisFrame();
      Step();
    }
    const auto& calls = Service().Calls();
    std::vector<std::string> changes;
    std::size_t begins = 0;
    std::size_t ends = 0;
    bool inside = false;
    for (const RecordingNotifications::Call& call : calls) {
      if (call.operation == "begin batch") {
        ++begins;
        inside = true;
      } else if (call.operation == "end batch") {
        ++ends;
        inside = false;
      } else if (call.operation == "send" || call.operation == "cancel") {
        EXPECT_TRUE(inside) << call.operation << " " << call.id;
        changes.push_back(call.operation);
      }
    }
    EXPECT_EQ(begins, 1u);
    EXPECT_EQ(ends, 1u);
    EXPECT_FALSE(inside);
    EXPECT_GE(changes.size(), 15u);
    EXPECT_NE(std::find(changes.begin(), changes.end(), "cancel"), changes.end());
  }
}

TEST_F(NotificationsTest, BonusCollectedSendsIdOneAlone) {
  SetLocalNow(At(2026, 3, 14, 10));
  Start();
  Service().ClearCalls();
  game->Rewards().bonusTime = NextBonusTime(fakes.Clock().UtcNow());
  game->Notifications().SendBonusNotification();
  EXPECT_EQ(Service().SentIds(), std::vector<int>{kBonusNotificationId});
  EXPECT_EQ(FireLocal(kBonusNotificationId), At(2026, 3, 14, 14));
}

TEST_F(NotificationsTest, OnChristmasEveItsGreetingIsTodayAndHalloweenNextYear) {
  SetLocalNow(At(2026, 12, 24, 23, 30));  // a Thursday, after every drawable hour
  scheduleDraws = ScheduleDraws(5, {12, 13, 14, 15, 16, 17, 18}, {12, 12, 12, 12, 12, 12}, 20);
  StartAndSchedule();
  EXPECT_EQ(FireLocal(106), At(2026, 12, 24, 17));  // today, although 17:00 has passed
  EXPECT_EQ(FireLocal(107), At(2026, 12, 25, 18));
  EXPECT_EQ(FireLocal(105), At(2027, 10, 31, 16));
  EXPECT_EQ(FireLocal(101), At(2027, 1, 1, 12));
  EXPECT_EQ(FireLocal(10), At(2026, 12, 25, 20));  // the coming Friday
  // The service holds UTC: an hour earlier than the local fire time.
  EXPECT_EQ(Held(106)->fireTimeTicks, At(2026, 12, 24, 16).Ticks());
}

TEST_F(NotificationsTest, ChristmasEveGreetingPastItsHourIsPostedOnce) {
  SetLocalNow(At(2026, 12, 24, 20, 30));
  scheduleDraws = ScheduleDraws(5, {12, 13, 14, 15, 16, 17, 18}, {12, 12, 12, 12, 12, 12}, 20);
  StartAndSchedule();
  ASSERT_EQ(Service().Status(106, fakes.Clock().UtcNow().Ticks()), NotificationStatus::Delivered);
  // Every pause of the evening draws a new hour; the greeting shown at start-up stays as it was.
  for (const int minutes : {5, 60, 120}) {
    SCOPED_TRACE(minutes);
    fakes.Clock().AdvanceSeconds(minutes * 60.0);
    for (const int draw :
         ScheduleDraws(5, {12, 13, 14, 15, 16, 19, 18}, {12, 12, 12, 12, 12, 12}, 20)) {
      scheduleRandom->Push(draw);
    }
    Service().ClearCalls();
    engine->Pause();
    engine->Resume();
    for (const auto& call : Service().Calls()) EXPECT_NE(call.id, 106) << call.operation;
    EXPECT_EQ(FireLocal(106), At(2026, 12, 24, 17));
  }
  // Next Christmas Eve's is scheduled as soon as the day is over.
  SetLocalNow(At(2026, 12, 25, 9));
  Service().ClearCalls();
  engine->Pause();
  EXPECT_TRUE(Sent(106));
  EXPECT_EQ(FireLocal(106)->Year(), 2027);
}

// A zone one hour east in winter and two in summer (daylight saving from the last Sunday of
// March to the last Sunday of October, at 01:00 UTC).
std::int64_t CentralEuropeanOffset(DateTime utc) {
  const auto lastSunday = [](int year, int month) {
    DateTime day = *DateTime::FromCalendar(year, month, 31, 1);
    while (day.DayOfWeek() != 0) day = day.AddDays(-1);
    return day;
  };
  const bool summer = utc >= lastSunday(utc.Year(), 3) && utc < lastSunday(utc.Year(), 10);
  return summer ? 7200 : 3600;
}

TEST_F(NotificationsTest, EachFireTimeTakesTheOffsetOfItsOwnDate) {
  fakes.Clock().SetZone(CentralEuropeanOffset);
  fakes.Clock().SetUtcNow(At(2026, 8, 3, 8));  // 10:00 local, summer time
  scheduleDraws = ScheduleDraws(5, {12, 13, 14, 15, 16, 17, 18}, {12, 12, 12, 12, 12, 12}, 15);
  StartAndSchedule();
  struct Case {
    int id;
    DateTime utc;  // the local hour drawn, less the offset of that date
  };
  const Case cases[] = {
      {101, At(2027, 1, 1, 11)},    // winter: 12:00 local
      {103, At(2027, 3, 17, 13)},   // winter: 14:00 local
      {104, At(2027, 7, 4, 13)},    // summer: 15:00 local
      {105, At(2026, 10, 31, 15)},  // winter again after 25 October: 16:00 local
      {106, At(2026, 12, 24, 16)},  // 17:00 local
      {10, At(2026, 8, 7, 13)},     // the coming Friday, summer: 15:00 local
      {24, At(2026, 8, 6, 8)},      // three days on, still summer: 10:00 local
      {7, At(2026, 10, 2, 8)},      // sixty days on, still summer
      {8, At(2026, 11, 1, 9)},      // ninety days on, winter: still 10:00 local
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Held(c.id)) << c.id;
    EXPECT_EQ(DateTime::FromTicks(Held(c.id)->fireTimeTicks), c.utc) << c.id;
  }
}

// A clock that moves on by three microseconds at every reading, as a real one does.
class CreepingClock final : public IClock {
 public:
  explicit CreepingClock(ManualClock& inner) : inner_(inner) {}
  DateTime UtcNow() override {
    inner_.AdvanceTicks(30);
    return inner_.UtcNow();
  }
  DateTime ToLocal(DateTime utc) const override { return inner_.ToLocal(utc); }
  DateTime ToUtc(DateTime local) const override { return inner_.ToUtc(local); }

 private:
  ManualClock& inner_;
};

TEST_F(NotificationsTest, GreetingsFireOnTheirHourWhileTheClockMoves) {
  SetLocalNow(At(2026, 8, 3, 10));
  scheduleDraws = ScheduleDraws(5, {12, 13, 14, 15, 16, 17, 18}, {12, 12, 12, 12, 12, 12}, 15);
  CreepingClock creeping(fakes.Clock());
  clock = &creeping;
  StartAndSchedule();
  for (const int id : {101, 102, 103, 104, 105, 106, 107, 10}) {
    ASSERT_TRUE(Held(id)) << id;
    EXPECT_EQ(Held(id)->fireTimeTicks % kTicksPerHour, 0) << id;
  }
  Stop();
}

TEST_F(NotificationsTest, FridayGreeting) {
  struct Case {
    const char* name;
    DateTime localNow;
    int hour;
    std::optional<DateTime> fires;
  };
  const Case cases[] = {
      {"a Friday morning: today", At(2026, 3, 13, 10), 15, At(2026, 3, 13, 15)},
      {"a Friday night, the hour gone: skipped", At(2026, 3, 13, 21), 20, std::nullopt},
      {"a Saturday: six days later", At(2026, 3, 14, 10), 12, At(2026, 3, 20, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Service().CancelAll());
    Service().ClearCalls();
    SetLocalNow(c.localNow);
    scheduleDraws =
        ScheduleDraws(1, {12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12}, c.hour);
    StartAndSchedule();
    EXPECT_EQ(Sent(kFridayGreetingId), c.fires.has_value());
    EXPECT_EQ(FireLocal(kFridayGreetingId), c.fires);
    if (c.fires) {
      EXPECT_EQ(Held(kFridayGreetingId)->text, kFridayGreetingText);
    }
  }
}

TEST_F(NotificationsTest, DatedGreetingsArePassedOverOnceGoneAndTheirDeliveredOnesCleared) {
  // 2024-05-12 10:00: Easter (2402) has been and gone, Mother's Day (2403) is today.
  SetLocalNow(At(2024, 5, 12, 10));
  scheduleDraws = ScheduleDraws(1, {12, 12, 12, 12, 12, 12, 12}, {20, 20, 20, 13, 20, 20}, 12);
  StartAndSchedule();
  EXPECT_FALSE(Sent(325));
  EXPECT_FALSE(Sent(2401));
  EXPECT_FALSE(Sent(2402));
  EXPECT_EQ(FireLocal(2403), At(2024, 5, 12, 13));
  EXPECT_EQ(FireLocal(2404), At(2024, 6, 16, 20));
  EXPECT_EQ(FireLocal(2405), At(2024, 11, 28, 20));

  // Years later every dated greeting is over; Easter's, shown back then, is taken away.
  Notification easter;
  easter.id = 2402;
  easter.channel = "default_channel";
  easter.fireTimeTicks = At(2024, 3, 31, 19).Ticks();
  ASSERT_TRUE(Service().Send(easter));
  SetLocalNow(At(2026, 3, 14, 10));
  Service().ClearCalls();
  engine->Pause();
  for (const int id : {325, 2401, 2402, 2403, 2404, 2405}) EXPECT_FALSE(Sent(id)) << id;
  EXPECT_EQ(Service().Status(2402, fakes.Clock().UtcNow().Ticks()), NotificationStatus::Unknown);
  // The later greetings of 2024, scheduled back then, are delivered by now and also cleared.
  EXPECT_FALSE(Held(2403));
}

TEST_F(NotificationsTest, DeliveredReminderIsClearedAndScheduledAgain) {
  SetLocalNow(At(2026, 3, 14, 10));
  StartAndSchedule();
  // Three days on without a start: reminder 24 has been shown.
  SetLocalNow(At(2026, 3, 17, 11));
  ASSERT_EQ(Service().Status(24, fakes.Clock().UtcNow().Ticks()), NotificationStatus::Delivered);
  Service().ClearCalls();
  engine->Pause();
  const auto& calls = Service().Calls();
  const auto cancel = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
    return call.operation == "cancel" && call.id == 24;
  });
  const auto send = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
    return call.operation == "send" && call.id == 24;
  });
  ASSERT_NE(cancel, calls.end());
  ASSERT_NE(send, calls.end());
  EXPECT_LT(cancel, send);
  EXPECT_EQ(FireLocal(24), At(2026, 3, 20, 11));
  // Reminders 24 and 3 (both three days) were shown; every reminder still scheduled is
  // replaced in place, never cancelled first.
  std::vector<int> cancelled;
  for (const auto& call : calls) {
    if (call.operation == "cancel") cancelled.push_back(call.id);
  }
  EXPECT_EQ(cancelled, (std::vector<int>{24, 3}));
}

TEST_F(NotificationsTest, ReminderThreeNamesAVariantButTheFirst) {
  SetLocalNow(At(2026, 3, 14, 10));
  StartAndSchedule();  // every draw at its low end
  ASSERT_FALSE(scheduleRandom->calls.empty());
  EXPECT_EQ(scheduleRandom->calls.front(), (std::pair<int, int>{1, 22}));
  EXPECT_EQ(Held(3)->text, "💵Come & Win 'TENS OR BETTER' now!!!");
}

// The schedule draws from a stream of its own, seeded by one draw of the engine's at start-up:
// writing it, at start-up or at a pause, takes nothing else from the engine's draws, and the same
// seed schedules the same hours again.
TEST_F(NotificationsTest, TheScheduleDrawsFromItsOwnStreamSeededOnceFromTheEngines) {
  scriptTheSchedule = false;
  const auto scheduleFrom = [&](int seed) {
    EXPECT_TRUE(Service().CancelAll());
    SetLocalNow(At(2026, 3, 14, 10));
    draws = {seed};
    StartAndSchedule();
    const std::pair<int, int> seedRange{0, std::numeric_limits<int>::max()};
    EXPECT_EQ(std::count(random->calls.begin(), random->calls.end(), seedRange), 1);
    const std::size_t engineDraws = random->calls.size();
    const auto schedule = Schedule();
    EXPECT_GE(schedule.size(), 15u);
    engine->Pause();
    engine->Resume();
    EXPECT_TRUE(Sent(kFridayGreetingId));
    EXPECT_EQ(random->calls.size(), engineDraws);
    Stop();
    return schedule;
  };
  const auto first = scheduleFrom(2027);
  EXPECT_EQ(scheduleFrom(2027), first);
  EXPECT_NE(scheduleFrom(2028), first);
}

TEST_F(NotificationsTest, SendByDateKeepsAnIdWhoseFixedDateIsPast) {
  SetLocalNow(At(2026, 3, 14, 10));
  Start();
  Notification kept;
  kept.id = 77;
  kept.channel = "default_channel";
  kept.text = "kept";
  kept.fireTimeTicks = At(2026, 4, 1).Ticks();
  ASSERT_TRUE(Service().Send(kept));
  game->Notifications().Notices().SendNotification(77, "2025-01-01", "gone");
  EXPECT_EQ(Held(77)->text, "kept");
  game->Notifications().Notices().SendNotification(77, "xxxx-01-01", "every year");
  EXPECT_EQ(Held(77)->text, "every year");
  EXPECT_EQ(FireLocal(77)->Year(), 2027);
}

}  // namespace
}  // namespace cw
