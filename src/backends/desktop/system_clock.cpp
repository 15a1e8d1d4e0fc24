/*
 * Reads the real-time clock as UTC and converts between UTC and the system time zone through the C
 * library. Both conversions carry the part of a second separately, because the calendar fields
 * stop at whole seconds, and both return their input unchanged when the library reports failure.
 */
#include "backends/desktop/system_clock.hpp"

#include <time.h>

#include <algorithm>
#include <ctime>

namespace cw {

DateTime SystemClock::UtcNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Nanoseconds become 100 ns ticks, rounded down: 123,456,789 ns gives 1,234,567 ticks.
  return DateTime::FromUnixSeconds(now.tv_sec).AddTicks(now.tv_nsec / 100);
}

DateTime SystemClock::SystemZoneToLocal(DateTime utc) {
  // localtime_r is not required to reread the zone itself.
  tzset();
  const time_t seconds = static_cast<time_t>(utc.UnixSeconds());
  const std::int64_t fraction = utc.Ticks() - DateTime::FromUnixSeconds(seconds).Ticks();
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return utc;
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  const std::optional<DateTime> local =
      DateTime::FromCalendar(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                             parts.tm_min, std::min(parts.tm_sec, 59), fraction);
  return local ? *local : utc;
}

DateTime SystemClock::SystemZoneToUtc(DateTime local) {
  tzset();
  std::tm parts{};
  parts.tm_year = local.Year() - 1900;
  parts.tm_mon = local.Month() - 1;
  parts.tm_mday = local.Day();
  parts.tm_hour = local.Hour();
  parts.tm_min = local.Minute();
  parts.tm_sec = local.Second();
  parts.tm_isdst = -1;  // the zone's rules for that date decide
  // mktime reads the fields as local time and applies the offset for that date.
  const time_t seconds = mktime(&parts);
  if (seconds == static_cast<time_t>(-1)) return local;
  return DateTime::FromUnixSeconds(seconds).AddTicks(local.SubSecondTicks());
}

}  // namespace cw
