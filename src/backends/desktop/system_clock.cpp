#include "backends/desktop/system_clock.hpp"

#include <time.h>

#include <algorithm>
#include <ctime>

namespace cw {

namespace {

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

DateTime SystemClock::UtcNow() {
  const timespec now = Now();
  return DateTime::FromUnixSeconds(now.tv_sec).AddTicks(now.tv_nsec / 100);
}

DateTime SystemClock::LocalNow() {
  const timespec now = Now();
  tzset();
  std::tm parts{};
  if (localtime_r(&now.tv_sec, &parts) == nullptr) return UtcNow();
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  const std::optional<DateTime> local =
      DateTime::FromCalendar(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                             parts.tm_min, std::min(parts.tm_sec, 59), now.tv_nsec / 100);
  return local ? *local : UtcNow();
}

}  // namespace cw
