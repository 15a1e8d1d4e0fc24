// Posting notifications on the service: local schedule times handed over in UTC, delivered ones
// cleared before their id is used again, scheduled ones replaced in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/manual_clock.hpp"
#include "backends/headless/recording_notifications.hpp"
#include "rewards/notification_schedule.hpp"
#include "rewards/notifier.hpp"
#include "scripted_random.hpp"

namespace cw {
namespace {

constexpr std::int64_t kOffsetSeconds = 2 * 3600;  // local time is UTC + 2 h

class NotifierTest : public ::testing::Test {
 protected:
  NotifierTest() {
    clock.SetUtcNow(*DateTime::FromCalendar(2026, 3, 14, 9, 26, 53));
    clock.SetUtcOffsetSeconds(kOffsetSeconds);
    notifier.RegisterChannel();
  }
  std::vector<HeldNotification> Held() { return service.List(clock.UtcNow().Ticks()); }
  std::vector<std::string> Operations() {
    std::vector<std::string> out;
    for (const auto& call : service.Calls()) out.push_back(call.operation);
    return out;
  }

  RecordingNotifications service;
  ManualClock clock;
  ScriptedRandom random;
  Notifier notifier{service, clock, random};
};

TEST_F(NotifierTest, ADelayIsCountedFromNowWhateverTheZone) {
  notifier.SendNotification(7, 90, "later");
  const std::vector<HeldNotification> held = Held();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].notification.id, 7);
  EXPECT_EQ(held[0].notification.text, "later");
  EXPECT_EQ(held[0].notification.channel, kDefaultChannel.id);
  // The schedule is local, the service UTC: the offset cancels out of a delay.
  EXPECT_EQ(held[0].notification.fireTimeTicks, clock.UtcNow().AddSeconds(90).Ticks());
  EXPECT_EQ(held[0].status, NotificationStatus::Scheduled);
}

TEST_F(NotifierTest, AnIdIsReplacedWhileScheduledAndClearedOnceDelivered) {
  notifier.SendNotification(3, 60, "first");
  notifier.SendNotification(3, 120, "second");
  ASSERT_EQ(Held().size(), 1u);
  EXPECT_EQ(Held()[0].notification.text, "second");
  EXPECT_EQ(service.SentIds(), (std::vector<int>{3, 3}));

  clock.SetUtcNow(clock.UtcNow().AddSeconds(121));
  ASSERT_EQ(Held()[0].status, NotificationStatus::Delivered);
  service.ClearCalls();
  notifier.SendNotification(3, 30, "third");
  EXPECT_EQ(Operations(), (std::vector<std::string>{"cancel", "send"}));
  ASSERT_EQ(Held().size(), 1u);
  EXPECT_EQ(Held()[0].notification.text, "third");
}

TEST_F(NotifierTest, AFixedDateAlreadyPastLeavesTheIdAsItWas) {
  notifier.SendNotification(40, 60, "kept");
  service.ClearCalls();
  notifier.SendNotification(40, "2026-01-01", "gone by");
  EXPECT_EQ(service.SentIds(), std::vector<int>{});
  ASSERT_EQ(Held().size(), 1u);
  EXPECT_EQ(Held()[0].notification.text, "kept");

  // A date to come fires at a local hour from 12 to 20; the scripted draw is the low end.
  notifier.SendNotification(41, "2026-03-20", "to come");
  const DateTime local = *DateTime::FromCalendar(2026, 3, 20, 12, 0, 0);
  bool found = false;
  for (const HeldNotification& h : Held()) {
    if (h.notification.id != 41) continue;
    found = true;
    EXPECT_EQ(h.notification.fireTimeTicks, local.AddSeconds(-kOffsetSeconds).Ticks());
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace cw
