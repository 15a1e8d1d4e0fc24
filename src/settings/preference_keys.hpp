#pragma once

#include "money/money.hpp"
#include "services/log.hpp"
#include "services/preferences.hpp"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cw_config.hpp"

// Every key of the preference store, with its type and the value a missing key reads as. Code
// that reads or writes a preference names it through these constants, never by a literal.
namespace cw {

enum class PreferenceType {
  kBoolText,      // "True" / "False"
  kDateTimeText,  // the clock's general date-time text of a UTC instant
  kText,
  kInt32,
  kInt64,
};

// The values the game itself can store under a number key: from min to max, and one of
// `choices` when there are any. Anything else comes from a damaged or edited store and reads as
// the key's default.
struct NumberRange {
  std::int64_t min = INT64_MIN;
  std::int64_t max = INT64_MAX;
  std::span<const std::int64_t> choices = {};
};
inline constexpr NumberRange kAnyInt32{INT32_MIN, INT32_MAX};
inline constexpr NumberRange kNonNegativeInt32{0, INT32_MAX};
inline constexpr NumberRange kNonNegativeInt64{0, INT64_MAX};
// Cash and the win total never pass the ceiling the money arithmetic holds them to.
inline constexpr NumberRange kCoins{0, kMaxCoins};

// What the denomination picker and the hand picker offer.
inline constexpr std::array<std::int64_t, 15> kDenomChoices{
    1,      5,      25,      100,     500,     2500,     10000,   50000,
    100000, 500000, 1000000, 2500000, 5000000, 10000000, 50000000};
inline constexpr std::array<std::int64_t, 6> kHandChoices{3, 5, 7, 10, 25, 50};
// The same counts as the table counts hands.
inline constexpr std::array<int, 6> kHandCounts = [] {
  std::array<int, 6> hands{};
  for (std::size_t i = 0; i < hands.size(); ++i) hands[i] = static_cast<int>(kHandChoices[i]);
  return hands;
}();

struct BoolPreference {
  std::string_view name;
  bool defaultValue;
};
struct Int32Preference {
  std::string_view name;
  std::int32_t defaultValue;
  NumberRange allowed = kAnyInt32;
};
struct Int64Preference {
  std::string_view name;
  std::int64_t defaultValue;
  NumberRange allowed = {};
};
struct TextPreference {
  std::string_view name;
  std::string_view defaultValue;
};
// A missing date-time reads as the current UTC time or as empty text.
enum class DateTimeDefault { kNow, kEmpty };
struct DateTimePreference {
  std::string_view name;
  DateTimeDefault defaultValue;
};

namespace detail {
// A key name built at compile time from two pieces, for the keys that end with the version.
template <std::size_t N>
struct JoinedName {
  char text[N + 1] = {};
  constexpr std::string_view View() const { return {text, N}; }
};
template <std::size_t N>
constexpr JoinedName<N> Join(std::string_view head, std::string_view tail) {
  JoinedName<N> joined;
  for (std::size_t i = 0; i < head.size(); ++i) joined.text[i] = head[i];
  for (std::size_t i = 0; i < tail.size(); ++i) joined.text[head.size() + i] = tail[i];
  return joined;
}
inline constexpr std::string_view kVersion = config::kVersion;
inline constexpr auto kIsReviewName =
    Join<std::string_view("isReview").size() + kVersion.size()>("isReview", kVersion);
inline constexpr auto kPlayCountName =
    Join<std::string_view("PlayCount").size() + kVersion.size()>("PlayCount", kVersion);
}  // namespace detail

inline constexpr BoolPreference kIsSound{"isSound", true};
inline constexpr BoolPreference kIsAmbient{"isAmbient", true};
inline constexpr BoolPreference kIsAutoHold{"isAutoHold", true};
inline constexpr BoolPreference kIsTrainer{"isTrainer", false};
// Clubs green and diamonds blue on the card faces, for telling suits apart on the small grids.
inline constexpr BoolPreference kIsFourColour{"isFourColour", false};
// Ends with the version, so a new version asks for a rating again.
inline constexpr BoolPreference kIsReview{detail::kIsReviewName.View(), false};
inline constexpr DateTimePreference kBonusTime{"BonusTime", DateTimeDefault::kNow};
inline constexpr Int64Preference kCash{"Cash", 30000, kCoins};
// What the cash file held when the last save began (-1: nothing readable). A save commits "Cash"
// before it replaces the file, so a file that still holds this value missed that save's end.
inline constexpr Int64Preference kCashBefore{"CashBefore", -1, {-1, kMaxCoins}};
inline constexpr Int64Preference kDenom{"Denom", 5, {1, 50000000, kDenomChoices}};
inline constexpr Int32Preference kSpeed{"Speed", 4, {1, 4}};
inline constexpr Int32Preference kBet{"Bet", 5, {1, 5}};
inline constexpr Int32Preference kHand{"Hand", 7, {3, 50, kHandChoices}};
inline constexpr TextPreference kGamePlayed{"GamePlayed", ""};
// The round on the table (model::RoundInPlay's text), empty between rounds. Left out of
// PreferenceTable(): it holds the round's seed, which nothing may show before the round is over.
inline constexpr TextPreference kRoundInPlay{"RoundInPlay", ""};
// Finished rounds whose history row a failing history store has not taken yet
// (model::EncodeRoundsOwed), oldest first. Left out of PreferenceTable() with the round in play:
// a set value would make up rounds.
inline constexpr TextPreference kRoundsOwed{"RoundsOwed", ""};
inline constexpr Int32Preference kOpenCount{"OpenCount", 0, kNonNegativeInt32};
// -1 before the first deal, else a variant's number.
inline constexpr Int32Preference kLastPlayedGame{"LastPlayedGame", -1, {-1, 21}};
// Rounds finished since this version was installed.
inline constexpr Int32Preference kPlayCount{detail::kPlayCountName.View(), 0, kNonNegativeInt32};
inline constexpr Int64Preference kWinTotal{"WinTotal", 0, kCoins};
inline constexpr DateTimePreference kBanner{"banner", DateTimeDefault::kEmpty};
// Written once sign-in succeeds; nothing reads it.
inline constexpr BoolPreference kAuthenticated{"Authenticated", false};

// One row per key, in the order above, for tools that list the store.
struct PreferenceInfo {
  std::string_view name;
  PreferenceType type;
  std::optional<std::string> defaultText;  // "now" for the current time; empty when never read
  NumberRange allowed = {};                // number keys only
  bool emptyAllowed = false;               // date-time keys that read as empty when missing
};
std::span<const PreferenceInfo> PreferenceTable();
std::string_view PreferenceTypeName(PreferenceType type);

// Booleans are kept as "True" / "False" (BoolText, ParseBoolText of the preference store); a text
// that is neither reads as the fallback.
bool ParseBoolText(std::string_view text, bool fallback);

[[nodiscard]] bool IsAllowed(const NumberRange& range, std::int64_t value);
// "1 to 5", "one of 3, 5, 7, 10, 25, 50", "0 or more": for messages.
std::string DescribeAllowed(const NumberRange& range);
// The last year a stored date-time may name: the game stores the bonus time four hours ahead of
// its clock, and the calendar ends with 9999.
inline constexpr int kLastStoredYear = 9998;
// Empty when `value` is what the game itself could store under the key; else why not, naming the
// values it takes. The game writes booleans only as "True" and "False", and date-times in the
// years up to kLastStoredYear.
[[nodiscard]] std::string CheckPreferenceText(const PreferenceInfo& key, std::string_view value);
// Round counts as stored: entries empty or a count from 0 to 2^31 - 1, joined by "|".
[[nodiscard]] bool IsGamePlayedText(std::string_view text);

// Typed access through the keys above: a missing key reads as its default, and so does a number
// the game could not have stored (out of its range) or a text that is not a boolean. With a log,
// such a value is reported there.
bool ReadPreference(IPreferences& preferences, const BoolPreference& key, ILog* log = nullptr);
std::int32_t ReadPreference(IPreferences& preferences, const Int32Preference& key,
                            ILog* log = nullptr);
std::int64_t ReadPreference(IPreferences& preferences, const Int64Preference& key,
                            ILog* log = nullptr);
std::string ReadPreference(IPreferences& preferences, const TextPreference& key);
// False when the store did not keep the value.
[[nodiscard]] bool WritePreference(IPreferences& preferences, const BoolPreference& key,
                                   bool value);
[[nodiscard]] bool WritePreference(IPreferences& preferences, const Int32Preference& key,
                                   std::int32_t value);
[[nodiscard]] bool WritePreference(IPreferences& preferences, const Int64Preference& key,
                                   std::int64_t value);
[[nodiscard]] bool WritePreference(IPreferences& preferences, const TextPreference& key,
                                   std::string_view value);

// Round counts per variant: decimal numbers joined by "|", with every zero after the first
// entry left empty ("0||12|3|" for 0, 0, 12, 3, 0).
std::string EncodeGamePlayed(std::span<const std::int32_t> counts);
// Exactly `games` counts: missing entries padded, extra ones cut, anything that is not a 32-bit
// count of 0 or more (an empty entry included) read as 0.
std::vector<std::int32_t> DecodeGamePlayed(std::string_view text, std::size_t games);

}  // namespace cw
