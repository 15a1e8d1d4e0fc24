/*
 * Holds a table of stored preferences with their defaults and allowed values, and reads, writes
 * and checks values by typed keys. A read of a number or boolean goes from the store through a
 * check to either the stored value or the key's default; a write goes straight to the store.
 * CheckPreferenceText applies a table row to text instead, and explains a refusal in words. Round
 * counts have their own text form, which the encoder, decoder and checker must agree on. Apart
 * from the table, built once and then constant, no state is kept here.
 */
#include "settings/preference_keys.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <type_traits>

#include "services/date_time.hpp"

namespace cw {

namespace {

std::string DefaultText(const BoolPreference& key) {
  return std::string(BoolText(key.defaultValue));
}
std::string DefaultText(const Int32Preference& key) {
  return std::to_string(key.defaultValue);
}
std::string DefaultText(const Int64Preference& key) {
  return std::to_string(key.defaultValue);
}
std::string DefaultText(const TextPreference& key) {
  return std::string(key.defaultValue);
}
std::string DefaultText(const DateTimePreference& key) {
  return key.defaultValue == DateTimeDefault::kNow ? "now" : "";
}

// Fills a table row from any key type. Only the number keys have an allowed member, so the other
// rows keep the unlimited default range. Empty text is allowed just for date-time keys that
// default to it: "banner" but not "BonusTime".
template <typename Key>
PreferenceInfo Row(const Key& key, PreferenceType type) {
  PreferenceInfo info{key.name, type, DefaultText(key)};
  if constexpr (requires { key.allowed; }) info.allowed = key.allowed;
  if constexpr (std::is_same_v<Key, DateTimePreference>) {
    info.emptyAllowed = key.defaultValue == DateTimeDefault::kEmpty;
  }
  return info;
}

// The whole text has to be the number: "12a" stops early, and a value too large for T, such as
// 3000000000 for 32 bits, reports an error. from_chars takes a leading minus but no plus sign or
// space.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The default in place of a value the game could not have stored, said once per read.
template <typename T, typename Key>
T Checked(T value, const Key& key, ILog* log) {
  if (IsAllowed(key.allowed, value)) return value;
  if (log != nullptr) {
    log->Warning("preferences: \"" + std::string(key.name) + "\" holds " + std::to_string(value) +
                 ", not " + DescribeAllowed(key.allowed) + "; using the default " +
                 std::to_string(key.defaultValue));
  }
  return key.defaultValue;
}

}  // namespace

std::span<const PreferenceInfo> PreferenceTable() {
  using T = PreferenceType;
  // Built on the first call and kept for the program's life, so the returned span stays valid.
  static const std::array<PreferenceInfo, 20> kTable = [] {
    std::array<PreferenceInfo, 20> table = {
        Row(kIsSound, T::kBoolText),
        Row(kIsAmbient, T::kBoolText),
        Row(kIsAutoHold, T::kBoolText),
        Row(kIsTrainer, T::kBoolText),
        Row(kIsFourColour, T::kBoolText),
        Row(kIsReview, T::kBoolText),
        Row(kBonusTime, T::kDateTimeText),
        Row(kCash, T::kInt64),
        Row(kCashBefore, T::kInt64),
        Row(kDenom, T::kInt64),
        Row(kSpeed, T::kInt32),
        Row(kBet, T::kInt32),
        Row(kHand, T::kInt32),
        Row(kGamePlayed, T::kText),
        Row(kOpenCount, T::kInt32),
        Row(kLastPlayedGame, T::kInt32),
        Row(kPlayCount, T::kInt32),
        Row(kWinTotal, T::kInt64),
        Row(kBanner, T::kDateTimeText),
        Row(kAuthenticated, T::kBoolText),
    };
    // back() is the last row, so kAuthenticated has to stay at the end of the list.
    table.back().defaultText.reset();  // "Authenticated" is only ever written
    return table;
  }();
  return kTable;
}

std::string_view PreferenceTypeName(PreferenceType type) {
  switch (type) {
    case PreferenceType::kBoolText:
      return "boolean text";
    case PreferenceType::kDateTimeText:
      return "date-time text";
    case PreferenceType::kText:
      return "text";
    case PreferenceType::kInt32:
      return "32-bit";
    case PreferenceType::kInt64:
      return "64-bit";
  }
  return "unknown";
}

bool ParseBoolText(std::string_view text, bool fallback) {
  return ParseBoolText(text).value_or(fallback);
}

bool IsAllowed(const NumberRange& range, std::int64_t value) {
  // Bounds and choices must both hold: for "Hand" 7 passes, 8 is within 3 to 50 but not a choice,
  // and 100 fails on the bounds.
  if (value < range.min || value > range.max) return false;
  return range.choices.empty() ||
         std::find(range.choices.begin(), range.choices.end(), value) != range.choices.end();
}

std::string DescribeAllowed(const NumberRange& range) {
  if (!range.choices.empty()) {
    std::string text = "one of ";
    for (std::size_t i = 0; i < range.choices.size(); ++i) {
      text += (i > 0 ? ", " : "") + std::to_string(range.choices[i]);
    }
    return text;
  }
  // The top of either integer type counts as no upper limit, so a range of 0 to INT32_MAX reads "0
  // or more".
  if (range.max == INT64_MAX || range.max == INT32_MAX) {
    return std::to_string(range.min) + " or more";
  }
  return std::to_string(range.min) + " to " + std::to_string(range.max);
}

bool IsGamePlayedText(std::string_view text) {
  while (true) {
    // find returns npos when no separator is left, and min turns that into the end of the text.
    // "5||12" gives 5, an empty entry and 12; a trailing | leaves one last empty entry, which
    // passes.
    const std::size_t end = std::min(text.find('|'), text.size());
    const std::string_view entry = text.substr(0, end);
    if (!entry.empty()) {
      const std::optional<std::int32_t> count = ParseWhole<std::int32_t>(entry);
      // The sign is tested on the text as well, since "-0" parses to 0.
      if (!count || *count < 0 || entry.front() == '-') return false;
    }
    if (end == text.size()) return true;
    text.remove_prefix(end + 1);
  }
}

std::string CheckPreferenceText(const PreferenceInfo& key, std::string_view value) {
  const std::string name = "\"" + std::string(key.name) + "\"";
  switch (key.type) {
    case PreferenceType::kInt32:
    case PreferenceType::kInt64: {
      // Both number types are parsed as 64 bits; what keeps a 32-bit key within its type is its
      // allowed range.
      const std::optional<std::int64_t> number = ParseWhole<std::int64_t>(value);
      if (number && IsAllowed(key.allowed, *number)) return {};
      return name + " takes " + DescribeAllowed(key.allowed) + ", not \"" + std::string(value) +
             "\"";
    }
    case PreferenceType::kBoolText:
      if (value == kTrueText || value == kFalseText) return {};
      return name + " takes True or False, not \"" + std::string(value) + "\"";
    case PreferenceType::kDateTimeText: {
      const std::optional<DateTime> time = ParseDateTime(value);
      if ((time && time->Year() <= kLastStoredYear) || (key.emptyAllowed && value.empty()))
        return {};
      return name + " takes a date and time up to the year " + std::to_string(kLastStoredYear) +
             " such as " + DateTime::FromCalendar(2026, 3, 14, 15, 9, 26)->ToText() +
             (key.emptyAllowed ? " (or nothing)" : "") + ", not \"" + std::string(value) + "\"";
    }
    case PreferenceType::kText:
      // Only the round counts have a form to check; another text key takes anything.
      if (key.name != kGamePlayed.name || IsGamePlayedText(value)) return {};
      return name + " takes round counts of 0 or more joined by |, not \"" + std::string(value) +
             "\"";
  }
  return name + " is not a key of the table";
}

bool ReadPreference(IPreferences& preferences, const BoolPreference& key, ILog* log) {
  // A missing key comes back as the default's own text, which parses, so the warning is for stored
  // text alone.
  const std::string text = preferences.GetString(key.name, BoolText(key.defaultValue));
  const std::optional<bool> value = ParseBoolText(text);
  if (!value && log != nullptr) {
    log->Warning("preferences: \"" + std::string(key.name) + "\" holds \"" + text +
                 "\", not True or False; using the default " +
                 std::string(BoolText(key.defaultValue)));
  }
  return value.value_or(key.defaultValue);
}
std::int32_t ReadPreference(IPreferences& preferences, const Int32Preference& key, ILog* log) {
  return Checked(preferences.GetInt(key.name, key.defaultValue), key, log);
}
std::int64_t ReadPreference(IPreferences& preferences, const Int64Preference& key, ILog* log) {
  return Checked(preferences.GetLong(key.name, key.defaultValue), key, log);
}
std::string ReadPreference(IPreferences& preferences, const TextPreference& key) {
  return preferences.GetString(key.name, key.defaultValue);
}
bool WritePreference(IPreferences& preferences, const BoolPreference& key, bool value) {
  return preferences.SetString(key.name, BoolText(value));
}
bool WritePreference(IPreferences& preferences, const Int32Preference& key, std::int32_t value) {
  return preferences.SetInt(key.name, value);
}
bool WritePreference(IPreferences& preferences, const Int64Preference& key, std::int64_t value) {
  return preferences.SetLong(key.name, value);
}
bool WritePreference(IPreferences& preferences, const TextPreference& key, std::string_view value) {
  return preferences.SetString(key.name, value);
}

std::string EncodeGamePlayed(std::span<const std::int32_t> counts) {
  // Joining and then replacing every "|0" with "|" is the same as leaving each zero after the
  // first entry empty: an entry that follows a "|" starts with '0' only when it is exactly "0",
  // since decimal text of any other count starts with 1-9 or '-'.
  std::string text;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) text += '|';
    // The first zero is written out, so a single zero count gives "0" while no counts give empty
    // text.
    if (i == 0 || counts[i] != 0) text += std::to_string(counts[i]);
  }
  return text;
}

std::vector<std::int32_t> DecodeGamePlayed(std::string_view text, std::size_t games) {
  // Starting from zeros covers entries that are missing or do not parse: "5||x|7" for 5 games
  // gives 5, 0, 0, 7, 0.
  std::vector<std::int32_t> counts(games, 0);
  std::size_t start = 0;
  for (std::size_t i = 0; i < games; ++i) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    // A count is never negative; a negative entry comes from an edited store.
    const std::optional<std::int32_t> value = ParseWhole<std::int32_t>(entry);
    if (value && *value >= 0) counts[i] = *value;
    // Without this break start would pass the end of the text and substr would throw. A trailing |
    // leaves start equal to the size, which substr accepts as an empty entry.
    if (end == text.size()) break;
    start = end + 1;
  }
  return counts;
}

}  // namespace cw
