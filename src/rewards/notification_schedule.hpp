#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random.hpp"
#include "rules/variants.hpp"
#include "services/date_time.hpp"
#include "services/notifications.hpp"

namespace cw {

inline constexpr std::string_view kNotificationTitle = "Cardwright";
inline constexpr std::string_view kNotificationSmallIcon = "icon_0";
inline constexpr std::string_view kNotificationLargeIcon = "icon_1";

// The one channel every notification is posted on, registered once at start-up.
struct NotificationChannelInfo {
  std::string_view id;
  std::string_view name;
  std::string_view description;
  int importance;  // none 0, low 2, default 3, high 4
};
inline constexpr NotificationChannelInfo kDefaultChannel{"default_channel", "Default Channel",
                                                         "Generic notifications", 3};

// One notification of the schedule: the service's notification, fired at a local time (the
// device's time zone) that becomes its UTC fire time when it is posted. Every setting not named
// here stays at the service's default.
struct ScheduledNotification : Notification {
  DateTime fireTime;
  friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

// A reminder fired a fixed time after the schedule was built. Reminder 3 names a variant; its
// text in the table is empty and is made by VariantReminderText.
struct DelayedReminder {
  int id;
  std::int64_t delaySecond;
  std::string_view text;
};

// A greeting on a date "yyyy-MM-dd"; "xxxx" in place of the year means every year.
struct DatedGreeting {
  int id;
  std::string_view date;
  std::string_view text;
};

inline constexpr int kVariantReminderId = 3;
inline constexpr int kFridayGreetingId = 10;
inline constexpr std::string_view kFridayGreetingText =
    "🎉Thanks God! It's Friday Poker Time♦️♥️♣️♠!!";

// In scheduling order. The bonus notification (id 1) is not among them: it depends on the bonus
// time and comes first.
std::span<const DelayedReminder> DelayedReminders();
std::span<const DatedGreeting> YearlyGreetings();
std::span<const DatedGreeting> DatedGreetings();

// `deuces_wild` -> "DEUCES WILD": the enumeration name with spaces, upper case.
[[nodiscard]] std::string ReminderVariantName(rules::GAME game);
// Uniform over every variant but the first (jacks_or_better is never named). One draw.
rules::GAME DrawReminderVariant(IRandom& random);
[[nodiscard]] std::string VariantReminderText(std::string_view variantName);

// A notification with the fixed title, icons and channel.
ScheduledNotification MakeNotification(int id, std::string_view text, DateTime fireTime);

// What Notifier::SendNotification posts after a delay: fires `delaySecond` seconds after local now.
ScheduledNotification NotificationByDelay(int id, std::int64_t delaySecond, std::string_view text,
                                          DateTime localNow);

// The fire time of a greeting dated `fireDate` ("yyyy-MM-dd" or "xxxx-MM-dd"): its local midnight
// plus a whole hour from 12 to 20 (one draw). A yearly date whose day of the year is already
// behind today's moves to next year; today's holiday stays today even when the hour has passed.
// A fixed date whose fire time is already behind local now gives nothing, as does a date that
// cannot be read (then nothing is drawn).
[[nodiscard]] std::optional<DateTime> GreetingFireTime(std::string_view fireDate, DateTime localNow,
                                                       IRandom& random);

// What Notifier::SendNotification posts on a date; empty when nothing is to be scheduled, in which
// case a notification already scheduled under `id` must be left as it is.
[[nodiscard]] std::optional<ScheduledNotification> NotificationByDate(
    int id, std::string_view fireDate, std::string_view text, DateTime localNow, IRandom& random);

// The coming Friday as "yyyy-MM-dd": today when today is a Friday.
[[nodiscard]] std::string ComingFriday(DateTime localNow);

// `SendNotifications`: the whole schedule in the order it is to be sent. The bonus notification
// comes first, and only while `bonusTime` (UTC) is later than `utcNow`; its delay counts whole
// seconds of the UTC difference from local now. Draws, in order: the variant of reminder 3, then
// one hour for each greeting (skipped ones included).
std::vector<ScheduledNotification> BuildNotificationSchedule(DateTime bonusTime, DateTime utcNow,
                                                             DateTime localNow, IRandom& random);

}  // namespace cw
