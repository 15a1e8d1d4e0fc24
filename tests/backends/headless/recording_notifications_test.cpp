/*
 * Exercises an in-memory notification service whose clock is the time passed to each query, so no
 * test has to wait. The first test sends, replaces and cancels notifications and asks for their
 * state at chosen times. The second holds back the answer to a permission request and releases it
 * through Poll.
 */
#include "backends/headless/recording_notifications.hpp"

#include <gtest/gtest.h>

namespace cw {
namespace {

const NotificationChannel kChannel{"default_channel", "Default Channel", "Generic notifications",
                                   NotificationImportance::Default};

TEST(RecordingNotificationsTest, FollowsTheServiceRules) {
  RecordingNotifications service;
  const Notification early{1, "Cardwright", "a", "icon_0", "icon_1", kChannel.id, 100};
  EXPECT_FALSE(service.Send(early)) << "no channel yet";
  ASSERT_TRUE(service.RegisterChannel(kChannel));
  ASSERT_TRUE(service.Send(early));
  Notification late = early;
  late.id = 2;
  late.fireTimeTicks = 50;
  ASSERT_TRUE(service.Send(late));
  late.fireTimeTicks = 300;
  // The same id now fires at 300 instead of 50, so it is still scheduled when asked about at 200.
  ASSERT_TRUE(service.Replace(late));

  EXPECT_EQ(service.Status(1, 99), NotificationStatus::Scheduled);
  // The fire time itself counts as delivered: 99 is before 100, 100 is not.
  EXPECT_EQ(service.Status(1, 100), NotificationStatus::Delivered);
  EXPECT_EQ(service.Status(2, 200), NotificationStatus::Scheduled);
  EXPECT_EQ(service.Status(3, 200), NotificationStatus::Unknown);
  const std::vector<HeldNotification> all = service.List(200);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].notification.id, 1);
  EXPECT_EQ(all[1].notification.fireTimeTicks, 300);
  // Attempts are logged, not successes: the refused first Send gives the first 1, and Replace
  // gives the last 2.
  EXPECT_EQ(service.SentIds(), (std::vector<int>{1, 1, 2, 2}));

  EXPECT_TRUE(service.Cancel(1));
  EXPECT_EQ(service.Status(1, 200), NotificationStatus::Unknown);
  service.SetAvailable(false);
  EXPECT_EQ(service.Status(2, 200), NotificationStatus::Unavailable);
  EXPECT_FALSE(service.Send(early));
}

TEST(RecordingNotificationsTest, PermissionAnswerIsChosenAndCanBeHeld) {
  RecordingNotifications service;
  service.SetPermissionAnswer(NotificationPermission::Denied);
  service.HoldPermissionAnswer(true);
  NotificationPermission received = NotificationPermission::NotRequested;
  service.RequestPermission([&received](NotificationPermission answer) { received = answer; });
  for (int frame = 0; frame < 3; ++frame) service.Poll();
  EXPECT_EQ(service.Permission(), NotificationPermission::RequestPending);
  service.HoldPermissionAnswer(false);
  // Polls during the hold left the request pending; the first one after the release delivers the
  // chosen answer.
  service.Poll();
  EXPECT_EQ(service.Permission(), NotificationPermission::Denied);
  EXPECT_EQ(received, NotificationPermission::Denied);
}

}  // namespace
}  // namespace cw
