/*
 * Keeps a date as one count of 100 ns ticks from 0001-01-01 and derives calendar fields and text
 * from it on demand. Arithmetic saturates in 64 bits and is then clamped to the supported range,
 * so an oversized step lands on the first or last instant. Building from calendar fields and
 * parsing text refuse bad input with an empty result instead. Parsing tries the general form
 * first, then ISO 8601, where an offset is subtracted to give UTC.
 */
#include "services/date_time.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace cw {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day 0 of the tick count; day numbers are measured from here, not from chrono's own 1970 epoch.
constexpr sys_days kFirstDay = sys_days(std::chrono::year(1) / 1 / 1);

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    // An overflowing product has no zero factor, so comparing the signs is enough to pick the end.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
  }
  return product;
}

year_month_day CalendarOf(std::int64_t ticks) {
  return year_month_day(kFirstDay + days(ticks / kTicksPerDay));
}

// Reads exactly `count` digits (or, with minCount < count, between minCount and count of them).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Stops at maxCount even if more digits follow, leaving them for the next step to refuse. Digits
  // read before a failure stay consumed, so a failed parse must start again with a new Reader.
  bool Digits(int minCount, int maxCount, int& value) {
    int count = 0;
    value = 0;
    while (count < maxCount && pos_ < text_.size() && IsDigit(text_[pos_])) {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    return count >= minCount;
  }
  bool Char(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool PeekDigit() const { return IsDigit(Peek()); }
  void Skip() { ++pos_; }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The whole text must match: trailing characters, a fraction or an offset make it fail. Field
// ranges are left to FromCalendar.
std::optional<DateTime> ParseGeneral(std::string_view text) {
  Reader in(text);
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!in.Digits(1, 2, month) || !in.Char('/') || !in.Digits(1, 2, day) || !in.Char('/') ||
      !in.Digits(4, 4, year) || !in.Char(' ') || !in.Digits(1, 2, hour) || !in.Char(':') ||
      !in.Digits(2, 2, minute) || !in.Char(':') || !in.Digits(2, 2, second) || !in.AtEnd()) {
    return std::nullopt;
  }
  return DateTime::FromCalendar(year, month, day, hour, minute, second);
}

std::optional<DateTime> ParseIso(std::string_view text) {
  Reader in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!in.Digits(4, 4, year) || !in.Char('-') || !in.Digits(2, 2, month) || !in.Char('-') ||
      !in.Digits(2, 2, day) || !(in.Char('T') || in.Char(' ')) || !in.Digits(2, 2, hour) ||
      !in.Char(':') || !in.Digits(2, 2, minute) || !in.Char(':') || !in.Digits(2, 2, second)) {
    return std::nullopt;
  }
  std::int64_t fraction = 0;
  if (in.Char('.') || in.Char(',')) {
    if (!in.PeekDigit()) return std::nullopt;
    // Seven digits are a tick; further digits are below a tick and dropped.
    std::int64_t scale = kTicksPerSecond;
    // Each digit is worth a tenth of the one before: ".25" adds 2,000,000 and 500,000 ticks, a
    // quarter second. From the eighth digit on, scale is 0 and the digits add nothing.
    while (in.PeekDigit()) {
      scale /= 10;
      fraction += (in.Peek() - '0') * scale;
      in.Skip();
    }
  }
  std::int64_t offsetTicks = 0;
  // "Z" means UTC already, so the offset stays 0, as it does when no zone is given.
  if (in.Char('Z')) {
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    const bool negative = in.Peek() == '-';
    in.Skip();
    int offsetHours = 0, offsetMinutes = 0;
    if (!in.Digits(2, 2, offsetHours)) return std::nullopt;
    // The minutes and their colon are optional: "+05", "+0530" and "+05:30" are accepted, but
    // "+05:" is not.
    if (!in.AtEnd()) {
      in.Char(':');
      if (!in.Digits(2, 2, offsetMinutes)) return std::nullopt;
    }
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offsetTicks = offsetHours * kTicksPerHour + offsetMinutes * kTicksPerMinute;
    if (negative) offsetTicks = -offsetTicks;
  }
  if (!in.AtEnd()) return std::nullopt;
  const std::optional<DateTime> local =
      DateTime::FromCalendar(year, month, day, hour, minute, second, fraction);
  if (!local) return std::nullopt;
  // 12:00+05:30 is 06:30 UTC.
  const std::int64_t utc = local->Ticks() - offsetTicks;
  // The offset can push a valid local time out of range, as with 0001-01-01T00:00:00+01:00.
  // Checking before FromTicks makes that a parse failure, where FromTicks would clamp it.
  if (utc < DateTime::kMinTicks || utc > DateTime::kMaxTicks) return std::nullopt;
  return DateTime::FromTicks(utc);
}

}  // namespace

DateTime DateTime::FromTicks(std::int64_t ticks) {
  return DateTime(std::clamp(ticks, kMinTicks, kMaxTicks));
}

std::optional<DateTime> DateTime::FromCalendar(int year, int month, int day, int hour, int minute,
                                               int second, std::int64_t subSecondTicks) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || subSecondTicks < 0 ||
      subSecondTicks >= kTicksPerSecond) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // Catches days the month lacks, such as February 29 in 2025, which the range checks above let
  // through.
  if (!date.ok()) return std::nullopt;
  const std::int64_t dayNumber = (sys_days(date) - kFirstDay).count();
  return DateTime(dayNumber * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                  second * kTicksPerSecond + subSecondTicks);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
  // Saturating first keeps a huge count from wrapping to a plausible date; FromTicks then clamps
  // it to the range.
  return FromTicks(SaturatingAdd(kUnixEpochTicks, SaturatingMul(seconds, kTicksPerSecond)));
}

std::int64_t DateTime::UnixSeconds() const {
  const std::int64_t sinceEpoch = ticks_ - kUnixEpochTicks;
  std::int64_t seconds = sinceEpoch / kTicksPerSecond;
  // Division truncates toward zero, so times before 1970 need a step down: half a second before
  // the epoch divides to 0 but must give -1.
  if (sinceEpoch % kTicksPerSecond < 0) --seconds;
  return seconds;
}

int DateTime::Year() const {
  return static_cast<int>(CalendarOf(ticks_).year());
}
int DateTime::Month() const {
  return static_cast<int>(unsigned(CalendarOf(ticks_).month()));
}
int DateTime::Day() const {
  return static_cast<int>(unsigned(CalendarOf(ticks_).day()));
}
// The remainder drops the whole days, then the division counts hours in what is left. The smaller
// units work the same way, relying on ticks never being negative.
int DateTime::Hour() const {
  return static_cast<int>(ticks_ % kTicksPerDay / kTicksPerHour);
}
int DateTime::Minute() const {
  return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute);
}
int DateTime::Second() const {
  return static_cast<int>(ticks_ % kTicksPerMinute / kTicksPerSecond);
}
int DateTime::Millisecond() const {
  return static_cast<int>(ticks_ % kTicksPerSecond / (kTicksPerSecond / 1000));
}

// Day 0 gives (0 + 1) % 7 = 1, Monday in a week that starts with Sunday as 0.
int DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  const year_month_day date = CalendarOf(ticks_);
  const sys_days firstOfYear = sys_days(date.year() / 1 / 1);
  return static_cast<int>((sys_days(date) - firstOfYear).count()) + 1;
}

// The other tick-based adds end here. A product that saturated stays beyond the range after this
// sum, so the clamp still gives the right end.
DateTime DateTime::AddTicks(std::int64_t ticks) const {
  return FromTicks(SaturatingAdd(ticks_, ticks));
}
DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  return AddTicks(SaturatingMul(seconds, kTicksPerSecond));
}
DateTime DateTime::AddMinutes(std::int64_t minutes) const {
  return AddTicks(SaturatingMul(minutes, kTicksPerMinute));
}
DateTime DateTime::AddHours(std::int64_t hours) const {
  return AddTicks(SaturatingMul(hours, kTicksPerHour));
}
DateTime DateTime::AddDays(std::int64_t days) const {
  return AddTicks(SaturatingMul(days, kTicksPerDay));
}

DateTime DateTime::AddYears(int years) const {
  const year_month_day date = CalendarOf(ticks_);
  const long year = static_cast<long>(static_cast<int>(date.year())) + years;
  // Leaving the range gives its very first or last instant; the month, day and time of day are not
  // kept.
  if (year < 1) return FromTicks(kMinTicks);
  if (year > 9999) return FromTicks(kMaxTicks);
  year_month_day moved{std::chrono::year(static_cast<int>(year)), date.month(), date.day()};
  // Only February 29 can fail here, so the month's last day is February 28: 2024-02-29 plus one
  // year is 2025-02-28.
  if (!moved.ok())
    moved = std::chrono::year(static_cast<int>(year)) / date.month() / std::chrono::last;
  const std::int64_t dayNumber = (sys_days(moved) - kFirstDay).count();
  return DateTime(dayNumber * kTicksPerDay + ticks_ % kTicksPerDay);
}

// Drops the part below a second, so parsing the text back gives the start of that second.
std::string DateTime::ToText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", Month(), Day(), Year(), Hour(),
                Minute(), Second());
  return text;
}

std::string DateTime::ToIsoText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                Minute(), Second());
  return text;
}

// The order cannot change a result: the general form needs "/" after one or two digits, ISO needs
// "-" after four, so no text fits both.
std::optional<DateTime> ParseDateTime(std::string_view text) {
  if (std::optional<DateTime> general = ParseGeneral(text)) return general;
  return ParseIso(text);
}

}  // namespace cw
