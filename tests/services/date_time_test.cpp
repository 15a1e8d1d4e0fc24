/*
 * Checks DateTime arithmetic and text, and the two clocks that produce DateTime values. A DateTime
 * is a tick count from the start of year 1, ten million to the second, and the tests compare it
 * with calendar dates built by At. Adds stop at the ends of the range, while FromCalendar and
 * ParseDateTime give no value for input outside it. The SystemClock test changes the process's
 * time zone through TimeZone, which puts the old one back on leaving its scope.
 */
#include "services/date_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "backends/desktop/system_clock.hpp"
#include "backends/headless/manual_clock.hpp"

namespace cw {
namespace {

// For dates that must be valid. A bad one records a failure naming the date and returns a default
// DateTime, so the test goes on without reading an empty optional.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, std::int64_t sub = 0) {
  const std::optional<DateTime> value = DateTime::FromCalendar(y, mo, d, h, mi, s, sub);
  EXPECT_TRUE(value.has_value()) << y << "-" << mo << "-" << d;
  return value.value_or(DateTime());
}

TEST(DateTime, TicksCountFromYearOne) {
  EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(At(1970, 1, 1).Ticks(), kUnixEpochTicks);
  EXPECT_EQ(At(1, 1, 2).Ticks(), kTicksPerDay);
  // The last tick of year 9999 is the upper end of the range.
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, kTicksPerSecond - 1).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime::FromUnixSeconds(1'798'023'622), At(2026, 12, 23, 11, 0, 22));
  EXPECT_EQ(At(2026, 12, 23, 11, 0, 22).UnixSeconds(), 1'798'023'622);
  // Negative ticks are held at 0, not kept.
  EXPECT_EQ(DateTime::FromTicks(-5).Ticks(), 0);
}

TEST(DateTime, CalendarFields) {
  struct Case {
    DateTime date;
    int dayOfWeek;  // 0 = Sunday
    int dayOfYear;
  };
  // Day 60 is 29 February in 2000 but 1 March in 2100, because a century year is a leap year only
  // when 400 divides it.
  const Case cases[] = {
      {At(1, 1, 1), 1, 1},        {At(1970, 1, 1), 4, 1},     {At(2000, 2, 29), 2, 60},
      {At(2023, 12, 31), 0, 365}, {At(2024, 12, 31), 2, 366}, {At(2026, 12, 23), 3, 357},
      {At(2100, 3, 1), 1, 60},    {At(9999, 12, 31), 5, 365},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.DayOfWeek(), c.dayOfWeek) << c.date.ToIsoText();
    EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear) << c.date.ToIsoText();
  }
  // 1'234'567 ticks are 0.1234567 s, and the millisecond field cuts this to 123.
  const DateTime t = At(2026, 12, 23, 11, 0, 22, 1'234'567);
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 12);
  EXPECT_EQ(t.Day(), 23);
  EXPECT_EQ(t.Hour(), 11);
  EXPECT_EQ(t.Minute(), 0);
  EXPECT_EQ(t.Second(), 22);
  EXPECT_EQ(t.Millisecond(), 123);
  EXPECT_EQ(t.Date(), At(2026, 12, 23));
}

TEST(DateTime, RejectsFieldsOutOfRange) {
  // Columns are year, month, day, hour, minute, second. Each row has one field out of range, with
  // 29 February tried in two years that lack it.
  const int bad[][6] = {{0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2026, 0, 1, 0, 0, 0},
                        {2026, 13, 1, 0, 0, 0}, {2026, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0},
                        {2026, 4, 31, 0, 0, 0}, {2026, 1, 0, 0, 0, 0},  {2026, 1, 1, 24, 0, 0},
                        {2026, 1, 1, 0, 60, 0}, {2026, 1, 1, 0, 0, 60}, {2026, 1, 1, -1, 0, 0}};
  for (const auto& f : bad) {
    EXPECT_FALSE(DateTime::FromCalendar(f[0], f[1], f[2], f[3], f[4], f[5]))
        << f[0] << "-" << f[1] << "-" << f[2] << " " << f[3] << ":" << f[4] << ":" << f[5];
  }
  EXPECT_TRUE(DateTime::FromCalendar(2000, 2, 29));
  // The sub-second part stops one tick short of a full second; a whole second isn't carried over.
  EXPECT_FALSE(DateTime::FromCalendar(2026, 1, 1, 0, 0, 0, kTicksPerSecond));
}

TEST(DateTime, Adds) {
  const DateTime t = At(2026, 12, 31, 22, 30, 0);
  EXPECT_EQ(t.AddHours(4), At(2027, 1, 1, 2, 30, 0));
  EXPECT_EQ(t.AddHours(-23), At(2026, 12, 30, 23, 30, 0));
  // 31 days reach 31 January, 28 more reach 28 February, and the 60th is 1 March.
  EXPECT_EQ(t.AddDays(60), At(2027, 3, 1, 22, 30, 0));
  EXPECT_EQ(t.AddDays(-365), At(2025, 12, 31, 22, 30, 0));
  // Both sides come to 23:59:59 on 31 December: the left by midnight less a second, the right by
  // midnight less a minute plus 59 seconds.
  EXPECT_EQ(t.AddMinutes(90).AddSeconds(-1), At(2027, 1, 1, 0, 0, 0).AddMinutes(-1).AddSeconds(59));

  // Years are added on the calendar, not as 365 days. 29 February falls back to the 28th where the
  // target year has no 29th, and stays put where it has one.
  EXPECT_EQ(At(2024, 2, 29, 8).AddYears(1), At(2025, 2, 28, 8));
  EXPECT_EQ(At(2024, 2, 29, 8).AddYears(4), At(2028, 2, 29, 8));
  EXPECT_EQ(At(2024, 2, 29).AddYears(-1), At(2023, 2, 28));
  EXPECT_EQ(At(2023, 3, 1).AddYears(1), At(2024, 3, 1));
  EXPECT_EQ(At(2026, 1, 31, 1, 2, 3, 4).AddYears(10), At(2036, 1, 31, 1, 2, 3, 4));

  // Past either end the adds stop at the end instead of wrapping.
  EXPECT_EQ(At(9999, 12, 31).AddDays(2).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(At(1, 1, 1).AddHours(-1).Ticks(), 0);
  EXPECT_EQ(At(2026, 1, 1).AddYears(9000).Ticks(), DateTime::kMaxTicks);
  // This many days times the ticks per day overflows 64 bits, so the limit has to take effect
  // before a plain product could wrap.
  EXPECT_EQ(At(2026, 1, 1).AddDays(std::numeric_limits<std::int64_t>::max()).Ticks(),
            DateTime::kMaxTicks);
  EXPECT_EQ(At(2026, 1, 1).AddSeconds(std::numeric_limits<std::int64_t>::min()).Ticks(), 0);
}

TEST(DateTimeText, WritesTheGeneralFormToTheSecond) {
  // One tick short of the next second still prints 22: the fraction is cut, not rounded.
  EXPECT_EQ(At(2026, 12, 23, 11, 0, 22, 9'999'999).ToText(), "12/23/2026 11:00:22");
  EXPECT_EQ(At(1, 1, 1).ToText(), "01/01/0001 00:00:00");
  EXPECT_EQ(At(2026, 3, 4, 5, 6, 7).ToIsoText(), "2026-03-04T05:06:07");
}

TEST(DateTimeText, ParsesGeneralAndIsoForms) {
  const DateTime t = At(2026, 12, 23, 11, 0, 22);
  // The slash form puts the month first and takes one-digit months, days and hours. An offset is
  // subtracted to reach UTC: 16:30:22+05:30 is 11:00:22. Fraction digits past the seventh are
  // dropped, since a tick is the seventh decimal place.
  const std::pair<const char*, DateTime> cases[] = {
      {"12/23/2026 11:00:22", t},
      {"3/4/2026 5:06:07", At(2026, 3, 4, 5, 6, 7)},
      {"02/29/2024 23:59:59", At(2024, 2, 29, 23, 59, 59)},
      {"2026-12-23T11:00:22", t},
      {"2026-12-23 11:00:22", t},
      {"2026-12-23T11:00:22Z", t},
      {"2026-12-23T11:00:22.5", t.AddTicks(kTicksPerSecond / 2)},
      {"2026-12-23T11:00:22.1234567Z", t.AddTicks(1'234'567)},
      {"2026-12-23T11:00:22.123456789", t.AddTicks(1'234'567)},
      {"2026-12-23T16:30:22+05:30", t},
      {"2026-12-23T16:30:22+0530", t},
      {"2026-12-23T06:00:22-05:00", t},
      {"2026-12-23T13:00:22+02", t},
      {"2026-12-24T01:00:22.25+14:00", t.AddTicks(kTicksPerSecond / 4)},
      {"2026-12-23T00:30:22-10:30", t},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<DateTime> parsed = ParseDateTime(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->Ticks(), expected.Ticks()) << text;
  }
}

TEST(DateTimeText, RejectsMalformedText) {
  // The whole text must match, so stray spaces and trailing characters fail. The two range-end
  // cases are well formed, but their offsets carry them out: 00:30+01:00 on the first day falls
  // before year 1, and 23:30-01:00 on the last day reaches year 10000. Here that is an error,
  // whereas the adds stop at the end.
  const char* cases[] = {
      "",
      " ",
      "12/23/2026",
      "12/23/2026 11:00",
      "12/23/2026 11:00:22 ",
      " 12/23/2026 11:00:22",
      "12/23/26 11:00:22",
      "123/23/2026 11:00:22",
      "12/23/2026 11:0:22",
      "13/23/2026 11:00:22",
      "02/30/2026 11:00:22",
      "12/23/2026 24:00:00",
      "12/23/2026 11:60:00",
      "12/23/2026 11:00:60",
      "12/23/2026 11:00:22 PM",
      "12/23/2026T11:00:22",
      "00/10/2026 11:00:22",
      "12/23/0000 11:00:22",
      "12-23-2026 11:00:22",
      "2026-12-23",
      "2026-12-23T11:00",
      "2026-12-23T11:00:22.",
      "2026-12-23T11:00:22Zjunk",
      "2026-12-23T11:00:22+5",
      "2026-12-23T11:00:22+24:00",
      "2026-12-23T11:00:22+05:60",
      "2026-12-23T11:00:22 Z",
      "2026-2-23T11:00:22",
      "2026-12-23X11:00:22",
      "0001-01-01T00:30:00+01:00",
      "9999-12-31T23:30:00-01:00",
      "True",
      "-12/23/2026 11:00:22",
  };
  for (const char* text : cases) EXPECT_FALSE(ParseDateTime(text)) << "\"" << text << "\"";
}

TEST(DateTimeText, RoundTripsToTheSecond) {
  // Instants spread over the whole range, with sub-second parts that the text drops.
  for (std::int64_t ticks = 0; ticks <= DateTime::kMaxTicks; ticks += 157'900'000'000'009LL) {
    // The step is about 183 days plus 9 ticks, so the loop visits about 20,000 instants and the
    // sub-second part shifts each time.
    const DateTime t = DateTime::FromTicks(ticks);
    const DateTime seconds = t.AddTicks(-t.SubSecondTicks());
    // An empty result compares unequal to a DateTime, so a failed parse fails here too.
    EXPECT_EQ(ParseDateTime(t.ToText()), seconds) << t.ToText();
    EXPECT_EQ(ParseDateTime(t.ToIsoText()), seconds) << t.ToIsoText();
  }
}

// Runs a block under another system time zone and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may overwrite or free the text getenv returned.
    if (old != nullptr) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // A copy would put the old zone back a second time, possibly in the middle of another block.
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  // Empty when TZ was not set at all, which is restored by removing it, not by setting it to "".
  std::optional<std::string> old_;
};

TEST(SystemClock, UtcIgnoresTheZoneAndLocalFollowsIt) {
  struct Case {
    // POSIX counts the offset west of Greenwich, so the sign is turned round: EST5 is -300 minutes
    // and <+14>-14 is +840.
    const char* zone;  // POSIX zones without daylight saving, so the offset is fixed
    std::int64_t offsetMinutes;
  };
  const Case cases[] = {
      {"UTC0", 0}, {"EST5", -300}, {"IST-5:30", 330}, {"<+14>-14", 840}, {"<-0930>9:30", -570}};
  SystemClock clock;
  const DateTime reference = clock.UtcNow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    const DateTime utc = clock.UtcNow();
    const DateTime local = clock.LocalNow();
    // The reference was read before the zone changed. The nonzero offsets here are five hours or
    // more, so a UTC reading that followed the zone would miss this one-minute window.
    EXPECT_LT(utc.Ticks() - reference.Ticks(), 60 * kTicksPerSecond);
    EXPECT_GE(utc.Ticks(), reference.Ticks());
    // The two readings are taken one after the other, so the difference includes the time between
    // them; hence the five-second tolerance.
    const std::int64_t offset = local.Ticks() - utc.Ticks();
    EXPECT_NEAR(static_cast<double>(offset), static_cast<double>(c.offsetMinutes * kTicksPerMinute),
                static_cast<double>(5 * kTicksPerSecond));
    // What one zone writes, another reads back as the same instant.
    const std::string text = utc.ToText();
    // Nested inside the first zone and destroyed before it, so the zones are put back in the right
    // order.
    TimeZone other("<+03>-3");
    EXPECT_EQ(ParseDateTime(text), utc.AddTicks(-utc.SubSecondTicks()));
  }
}

TEST(ManualClock, MovesOnlyWhenToldAndKeepsItsZone) {
  // Takes a UTC instant and an offset in seconds; eight hours behind 20:00 is 12:00 local.
  ManualClock clock(At(2026, 12, 23, 20, 0, 0), -8 * 3600);
  EXPECT_EQ(clock.UtcNow(), At(2026, 12, 23, 20, 0, 0));
  EXPECT_EQ(clock.LocalNow(), At(2026, 12, 23, 12, 0, 0));
  clock.AdvanceSeconds(4.5 * 3600);
  EXPECT_EQ(clock.UtcNow(), At(2026, 12, 24, 0, 30, 0));
  // UTC has passed midnight to 00:30 on the 24th, but local time is 16:30 on the 23rd.
  EXPECT_EQ(clock.LocalNow().Day(), 23);
  clock.SetUtcOffsetSeconds(5 * 3600 + 1800);
  // The new offset changes the local reading at once and leaves UTC alone: 00:30 plus 5:30 is
  // 06:00.
  EXPECT_EQ(clock.LocalNow(), At(2026, 12, 24, 6, 0, 0));
  clock.AdvanceTicks(1);
  EXPECT_EQ(clock.UtcNow().SubSecondTicks(), 1);
}

}  // namespace
}  // namespace cw
