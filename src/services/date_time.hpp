#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;  // one tick is 100 ns
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
// Ticks from 0001-01-01 00:00:00 (proleptic Gregorian) to 1970-01-01 00:00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A calendar date and time of day from 0001-01-01 to 9999-12-31 23:59:59.9999999, counted in
// ticks. It carries no zone: the clock that made it says whether it is UTC or local.
class DateTime {
 public:
  static constexpr std::int64_t kMinTicks = 0;
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

  constexpr DateTime() = default;
  // Ticks outside the range are clamped to it.
  static DateTime FromTicks(std::int64_t ticks);
  // Empty when a field is out of range (month 13, February 30, hour 24, ...).
  [[nodiscard]] static std::optional<DateTime> FromCalendar(int year, int month, int day,
                                                            int hour = 0, int minute = 0,
                                                            int second = 0,
                                                            std::int64_t subSecondTicks = 0);
  static DateTime FromUnixSeconds(std::int64_t seconds);

  std::int64_t Ticks() const { return ticks_; }
  std::int64_t UnixSeconds() const;  // floor

  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  std::int64_t SubSecondTicks() const { return ticks_ % kTicksPerSecond; }
  int DayOfWeek() const;  // 0 = Sunday .. 6 = Saturday
  int DayOfYear() const;  // 1..366
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay); }

  // The adds saturate at the ends of the range.
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddMinutes(std::int64_t minutes) const;
  DateTime AddHours(std::int64_t hours) const;
  DateTime AddDays(std::int64_t days) const;
  // Same month and day n years on; February 29 becomes February 28 in a common year.
  DateTime AddYears(int years) const;

  // The general date-and-time text: "MM/dd/yyyy HH:mm:ss", to the second, no zone.
  std::string ToText() const;
  // "yyyy-MM-ddTHH:mm:ss" (ISO 8601, to the second, no zone).
  std::string ToIsoText() const;

  friend constexpr auto operator<=>(DateTime, DateTime) = default;

 private:
  constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

// Reads the general text ("12/23/2026 11:00:22"; month, day and hour may have one digit) or
// ISO 8601 ("2026-12-23T11:00:22", a space for the T, optional fraction, optional "Z" or offset
// such as "+05:30"; a text with an offset is turned into UTC). Empty when the text is neither.
[[nodiscard]] std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace cw
