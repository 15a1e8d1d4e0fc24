/*
 * Ties each typed preference key to the store call for its type, so name, type and default travel
 * together. Reads fall back on the key's own default, and writes pass on the store's success flag.
 * The table describes the keys as text, and the last two functions turn the per-game round counts
 * into one '|'-separated string and back.
 */
#include "controller/preference_keys.hpp"

#include <algorithm>
#include <array>
#include <charconv>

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

template <typename Key>
PreferenceInfo Row(const Key& key, PreferenceType type) {
  return {key.name, type, DefaultText(key)};
}

}  // namespace

std::span<const PreferenceInfo> PreferenceTable() {
  using T = PreferenceType;
  // Built once, on the first call, and kept until the program ends, so the returned span stays
  // valid. The array size must match the rows: with one row too few, back() would be a blank entry
  // and the reset below would miss "Authenticated".
  static const std::array<PreferenceInfo, 18> kTable = [] {
    std::array<PreferenceInfo, 18> table = {
        Row(kIsSound, T::kBoolText),
        Row(kIsAmbient, T::kBoolText),
        Row(kIsAutoHold, T::kBoolText),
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
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new type has no name here.
  return "unknown";
}

bool ParseBoolText(std::string_view text, bool fallback) {
  return ParseBoolText(text).value_or(fallback);
}

// The default goes in as text and is parsed like a stored value, so a missing key and an
// unreadable one both end at key.defaultValue.
bool ReadPreference(IPreferences& preferences, const BoolPreference& key) {
  return ParseBoolText(preferences.GetString(key.name, BoolText(key.defaultValue)),
                       key.defaultValue);
}
std::int32_t ReadPreference(IPreferences& preferences, const Int32Preference& key) {
  return preferences.GetInt(key.name, key.defaultValue);
}
std::int64_t ReadPreference(IPreferences& preferences, const Int64Preference& key) {
  return preferences.GetLong(key.name, key.defaultValue);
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

// Counts {0, 0, 5, 0} become "0||5|": the first entry is written even when zero, later zeros leave
// only their separator. Positions carry the meaning, so the order of counts must not change.
std::string EncodeGamePlayed(std::span<const std::int32_t> counts) {
  // Joining and then replacing every "|0" with "|" is the same as leaving each zero after the
  // first entry empty: an entry that follows a "|" starts with '0' only when it is exactly "0",
  // since decimal text of any other count starts with 1-9 or '-'.
  std::string text;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) text += '|';
    if (i == 0 || counts[i] != 0) text += std::to_string(counts[i]);
  }
  return text;
}

// Returns exactly `games` counts whatever the text holds: "0||5|" with 4 games gives {0, 0, 5, 0},
// a shorter text leaves the rest at 0, and entries past `games` are ignored.
std::vector<std::int32_t> DecodeGamePlayed(std::string_view text, std::size_t games) {
  std::vector<std::int32_t> counts(games, 0);
  std::size_t start = 0;
  for (std::size_t i = 0; i < games; ++i) {
    // Without a further '|', find returns npos and the minimum makes the entry run to the end of
    // the text.
    const std::size_t end = std::min(text.find('|', start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    std::int32_t value = 0;
    const auto [last, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    // The whole entry must be a number that fits 32 bits; "12x" stops early and an overflow
    // reports an error, so either leaves that count at 0 without disturbing its neighbours.
    if (error == std::errc() && last == entry.data() + entry.size() && !entry.empty()) {
      counts[i] = value;
    }
    if (end == text.size()) break;
    // After a trailing '|' this equals text.size(), which substr still accepts, giving one last
    // empty entry.
    start = end + 1;
  }
  return counts;
}

}  // namespace cw
