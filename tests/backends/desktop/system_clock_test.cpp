// The system clock's zone conversions follow the rules of each date, not of today.
#include "backends/desktop/system_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace cw {
namespace {

DateTime At(int year, int month, int day, int hour, int minute = 0) {
  return *DateTime::FromCalendar(year, month, day, hour, minute);
}

// Sets TZ for one test and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
  }
  ~ZoneScope() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, ConvertsEachDateByItsOwnOffset) {
  // A POSIX rule, so no zone database is needed: UTC+1, UTC+2 from the last Sunday of March to
  // the last Sunday of October.
  const ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const SystemClock clock;
  struct Case {
    DateTime local;
    DateTime utc;
  };
  const Case cases[] = {
      {At(2026, 12, 24, 15), At(2026, 12, 24, 14)},     {At(2026, 7, 4, 15), At(2026, 7, 4, 13)},
      {At(2026, 3, 29, 1, 30), At(2026, 3, 29, 0, 30)},  // before the change at 02:00
      {At(2026, 3, 29, 3, 30), At(2026, 3, 29, 1, 30)},  // after it
      {At(2026, 10, 25, 4), At(2026, 10, 25, 3)},        // back to winter time
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock.ToUtc(c.local), c.utc) << c.local.ToIsoText();
    EXPECT_EQ(clock.ToLocal(c.utc), c.local) << c.utc.ToIsoText();
  }
  // The fraction of a second is kept both ways.
  const DateTime fine = At(2026, 7, 4, 15).AddTicks(1234567);
  EXPECT_EQ(clock.ToLocal(clock.ToUtc(fine)), fine);
}

}  // namespace
}  // namespace cw
