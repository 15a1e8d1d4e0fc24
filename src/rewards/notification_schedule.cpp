/*
 * Builds the list of local notifications from fixed tables, the bonus time, the current time and
 * random draws. Delays are added to local now, while dates become a local midnight plus a drawn
 * hour; both paths end in MakeNotification. Nothing is posted here: the result is plain data for
 * the sender. The random generator is shared with the caller, so the order of the draws is part of
 * the behaviour.
 */
#include "rewards/notification_schedule.hpp"

#include <cctype>
#include <cstdio>
#include <utility>

#include "rewards/bonus_clock.hpp"

namespace cw {

namespace {

// Delays are in seconds: 259'200 is 3 days, 604'800 is 7 and 7'776'000 is 90. Ids must differ from
// those in the other tables, because the sender replaces a notification still scheduled under the
// same id.
constexpr DelayedReminder kDelayedReminders[] = {
    {24, 259'200, "⏰Time to enjoy ♦️♥️♣️♠️Cardwright!!"},
    {3, 259'200, ""},
    {4, 604'800, "💡Don't miss FREE COINS FREE COINS and a chance of BIG WIN!"},
    {5, 1'350'000, "🌟Let's enjoy VIDEO POKER with ♦️♥️♣️♠️Cardwright!!!"},
    {6, 2'592'000, "😄Time to win another ROYAL FLUSH!"},
    {7, 5'184'000, "😎Just DEAL, HOLD and DRAW on ♦️♥️♣️♠️Cardwright!!!"},
    {8, 7'776'000, "🎉FREE COINS are ready!! Come & Enjoy ♦️♥️♣️♠️Cardwright!!!"},
};

constexpr DatedGreeting kYearlyGreetings[] = {
    {101, "xxxx-01-01", "🎉Lucky New Year with ♦️♥️♣️♠️Cardwright!!"},
    {102, "xxxx-02-14",
     "💝Happy Valentine's Day! Come back & Enjoy ♦️♥️♣️♠️Cardwright!"},
    {103, "xxxx-03-17",
     "🍀Celebrate St. Patrick's Day!! Come & Play ♦️♥️♣️♠️Cardwright now!"},
    {104, "xxxx-07-04",
     "🎉Happy 4th of July! Come & Try ALL AMERICAN with ♦️♥️♣️♠️Cardwright!!"},
    {105, "xxxx-10-31",
     "🎃Happy Halloween🎃! ♦️♥️♣️♠️Cardwright wishes scary BIG win!"},
    {106, "xxxx-12-24",
     "🎄Merry Christmas!! Let's make a big win with ♦️♥️♣️♠️Cardwright!"},
    {107, "xxxx-12-25", "🎁Lucky Christmas with ♦️♥️♣️♠️Cardwright!!"},
};

constexpr DatedGreeting kDatedGreetings[] = {
    {325, "2023-11-23",
     "🎁Happy Thanksgiving! Come and play ♦️♥️♣️♠️Cardwright!!"},
    {2401, "2024-02-10", "🌙Happy Lunar New Year with ♦️♥️♣️♠️Cardwright!!"},
    {2402, "2024-03-31",
     "🐣Happy Easter! Now open and play ♦️♥️♣️♠️Cardwright!!"},
    {2403, "2024-05-12",
     "💐Happy Mother's Day!! Find your lucky QUEENS with ♦️♥️♣️♠️Cardwright!"},
    {2404, "2024-06-16",
     "👔Happy Father's Day!! Time to make a Royal Flush in ♦️♥️♣️♠️Cardwright!!"},
    {2405, "2024-11-28",
     "🎁Happy Thanksgiving! Come and play ♦️♥️♣️♠️Cardwright!!"},
};
// Both hours are included. Range leaves out its upper bound, which is why the draws below pass the
// last hour plus one.
constexpr int kFirstGreetingHour = 12;
constexpr int kLastGreetingHour = 20;

// "yyyy-MM-dd" at local midnight; nothing else is accepted.
std::optional<DateTime> ReadDate(std::string_view text) {
  // The length is checked before the time is appended, so a text that already carries a time is
  // refused.
  if (text.size() != 10) return std::nullopt;
  return ParseDateTime(std::string(text) + "T00:00:00");
}

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const DelayedReminder> DelayedReminders() {
  return kDelayedReminders;
}
std::span<const DatedGreeting> YearlyGreetings() {
  return kYearlyGreetings;
}
std::span<const DatedGreeting> DatedGreetings() {
  return kDatedGreetings;
}

std::string ReminderVariantName(rules::GAME game) {
  std::string name(rules::GameName(game));
  for (char& c : name) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

rules::GAME DrawReminderVariant(IRandom& random) {
  // The drawn number is cast straight to a variant, so the enumeration must have no gaps from 1 up
  // to GAMES.
  return static_cast<rules::GAME>(random.Range(1, rules::GAMES));
}

std::string VariantReminderText(std::string_view variantName) {
  return "💵Come & Win '" + std::string(variantName) + "' now!!!";
}

ScheduledNotification MakeNotification(int id, std::string_view text, DateTime fireTime) {
  ScheduledNotification n;
  n.id = id;
  n.title = kNotificationTitle;
  n.text = text;
  n.smallIcon = kNotificationSmallIcon;
  n.largeIcon = kNotificationLargeIcon;
  // This is the same constant the channel is registered with, so the two ids cannot drift apart.
  n.channel = kDefaultChannel.id;
  n.fireTime = fireTime;
  return n;
}

ScheduledNotification NotificationByDelay(int id, std::int64_t delaySecond, std::string_view text,
                                          DateTime localNow) {
  return MakeNotification(id, text, localNow.AddSeconds(delaySecond));
}

std::optional<DateTime> GreetingFireTime(std::string_view fireDate, DateTime localNow,
                                         IRandom& random) {
  const std::size_t yearMark = fireDate.find("xxxx");
  // The year is padded to four digits to keep the ten characters ReadDate requires. On 10 March
  // 2025 "xxxx-02-14" becomes "2025-02-14"; day 45 is behind day 69, so it moves to 2026. Both
  // days are counted in the same year, so a leap day does not upset the comparison.
  if (yearMark != std::string_view::npos) {
    char year[8];
    std::snprintf(year, sizeof year, "%04d", localNow.Year());
    std::string dated(fireDate);
    dated.replace(yearMark, 4, year);
    const std::optional<DateTime> midnight = ReadDate(dated);
    if (!midnight) return std::nullopt;
    DateTime fire = midnight->AddHours(random.Range(kFirstGreetingHour, kLastGreetingHour + 1));
    // Compared by day, so the holiday itself stays today whatever the hour.
    if (fire.DayOfYear() < localNow.DayOfYear()) fire = fire.AddYears(1);
    return fire;
  }
  const std::optional<DateTime> midnight = ReadDate(fireDate);
  if (!midnight) return std::nullopt;
  const DateTime fire = midnight->AddHours(random.Range(kFirstGreetingHour, kLastGreetingHour + 1));
  // Unlike a yearly date, this compares the exact time. At 15:00 on the day itself a drawn hour of
  // 14 gives nothing, while 15 or 16 is kept.
  if (fire < localNow) return std::nullopt;
  return fire;
}

std::optional<ScheduledNotification> NotificationByDate(int id, std::string_view fireDate,
                                                        std::string_view text, DateTime localNow,
                                                        IRandom& random) {
  const std::optional<DateTime> fire = GreetingFireTime(fireDate, localNow, random);
  if (!fire) return std::nullopt;
  return MakeNotification(id, text, *fire);
}

std::string ComingFriday(DateTime localNow) {
  // Friday is day 5, and 12 is 5 plus 7, which keeps the difference positive before the remainder
  // is taken. Friday gives 0 days, Saturday (12 - 6) % 7 = 6 and Sunday, day 0, gives 5.
  const DateTime friday = localNow.Date().AddDays((12 - localNow.DayOfWeek()) % 7);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", friday.Year(), friday.Month(), friday.Day());
  return text;
}

std::vector<ScheduledNotification> BuildNotificationSchedule(DateTime bonusTime, DateTime utcNow,
                                                             DateTime localNow, IRandom& random) {
  std::vector<ScheduledNotification> schedule;
  // The wait is measured between two UTC times and then added to local now. With the bonus at
  // 18:00 UTC, 17:00 UTC now and 19:00 local, 3600 seconds lead to 20:00 local.
  if (bonusTime > utcNow) {
    schedule.push_back(NotificationByDelay(kBonusNotificationId, SecondsUntil(bonusTime, utcNow),
                                           kBonusNotificationText, localNow));
  }
  for (const DelayedReminder& reminder : kDelayedReminders) {
    // This is the only reminder that draws, so the other rows can be reordered without changing
    // the random sequence.
    if (reminder.id == kVariantReminderId) {
      const std::string text =
          VariantReminderText(ReminderVariantName(DrawReminderVariant(random)));
      schedule.push_back(NotificationByDelay(reminder.id, reminder.delaySecond, text, localNow));
    } else {
      schedule.push_back(
          NotificationByDelay(reminder.id, reminder.delaySecond, reminder.text, localNow));
    }
  }
  for (std::span<const DatedGreeting> table : {YearlyGreetings(), DatedGreetings()}) {
    for (const DatedGreeting& greeting : table) {
      // A greeting without a fire time leaves no entry, and the sender relies on the missing id to
      // clear a delivered one without posting again.
      if (auto n =
              NotificationByDate(greeting.id, greeting.date, greeting.text, localNow, random)) {
        schedule.push_back(std::move(*n));
      }
    }
  }
  // Late on a Friday the drawn hour may already have passed; the greeting is then left out rather
  // than moved a week on.
  if (auto friday = NotificationByDate(kFridayGreetingId, ComingFriday(localNow),
                                       kFridayGreetingText, localNow, random)) {
    schedule.push_back(std::move(*friday));
  }
  return schedule;
}

}  // namespace cw
