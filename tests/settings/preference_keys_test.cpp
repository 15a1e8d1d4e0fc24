/*
 * Checks how the stored preferences behave at their edges: the key table, the reading of booleans
 * and numbers, the check on texts offered for storing, and the text form of the per-game round
 * counts. Most tests walk a table of cases and put the current case in a scoped trace, so a
 * failure names its input. The numeric reads go through an in-memory store and a recording log,
 * which lets a test compare both the value returned and what was reported. The round counts are
 * encoded and decoded against fixed texts and against a second encoder written here.
 */
#include "settings/preference_keys.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "backends/headless/memory_preferences.hpp"
#include "backends/headless/recording_log.hpp"
#include "services/date_time.hpp"

namespace cw {
namespace {

// Number of counts a full list holds. It agrees with the highest index accepted for
// LastPlayedGame, 21, as indices start at 0.
constexpr std::size_t kGames = 22;

TEST(PreferenceKeys, TableNamesEveryKeyWithTypeAndDefault) {
  struct Row {
    std::string_view name;
    PreferenceType type;
    // Nothing here means the key has no default, which differs from an empty default:
    // Authenticated has none, GamePlayed has "".
    std::optional<std::string> defaultText;
  };
  using T = PreferenceType;
  const std::vector<Row> expected = {
      {"isSound", T::kBoolText, "True"},
      {"isAmbient", T::kBoolText, "True"},
      {"isAutoHold", T::kBoolText, "True"},
      {"isTrainer", T::kBoolText, "False"},
      {"isFourColour", T::kBoolText, "False"},
      {"isReview1.5.3", T::kBoolText, "False"},
      {"BonusTime", T::kDateTimeText, "now"},
      {"Cash", T::kInt64, "30000"},
      {"CashBefore", T::kInt64, "-1"},
      {"Denom", T::kInt64, "5"},
      {"Speed", T::kInt32, "4"},
      {"Bet", T::kInt32, "5"},
      {"Hand", T::kInt32, "7"},
      {"GamePlayed", T::kText, ""},
      {"OpenCount", T::kInt32, "0"},
      {"LastPlayedGame", T::kInt32, "-1"},
      {"PlayCount1.5.3", T::kInt32, "0"},
      {"WinTotal", T::kInt64, "0"},
      {"banner", T::kDateTimeText, ""},
      {"Authenticated", T::kBoolText, std::nullopt},
  };
  const auto table = PreferenceTable();
  // Stops the test on a size mismatch, since the loop below indexes both lists by the same
  // position. Rows are compared in order, so moving a key within the table fails too.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(table[i].name, expected[i].name);
    EXPECT_EQ(table[i].type, expected[i].type);
    EXPECT_EQ(table[i].defaultText, expected[i].defaultText);
    EXPECT_NE(PreferenceTypeName(table[i].type), "unknown");
  }
}

TEST(PreferenceKeys, VersionedKeysAreUsableAtCompileTime) {
  // These hold at build time: a changed name or default stops the compile instead of failing a
  // run.
  static_assert(kIsReview.name == "isReview1.5.3");
  static_assert(kPlayCount.name == "PlayCount1.5.3");
  static_assert(kCash.defaultValue == 30000 && kDenom.defaultValue == 5);
  EXPECT_EQ(kIsReview.name.size(), std::string_view("isReview1.5.3").size());
}

TEST(PreferenceKeys, BooleanText) {
  EXPECT_EQ(BoolText(true), "True");
  EXPECT_EQ(BoolText(false), "False");
  struct Case {
    std::string_view text;
    std::optional<bool> value;
  };
  // Case is ignored and a leading space is accepted, but a text one letter too long or too short
  // gives no value, as do "1" and "yes".
  const Case cases[] = {
      {"True", true},         {"true", true},        {"TRUE", true},   {"tRuE", true},
      {"False", false},       {"false", false},      {"FALSE", false}, {"", std::nullopt},
      {"1", std::nullopt},    {"yes", std::nullopt}, {" True", true},  {"Truee", std::nullopt},
      {"Fals", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBoolText(c.text), c.value);
    // The second argument decides only where the text gives no value: "yes" reads as true here and
    // as false on the next line, while "False" stays false even with true as the fallback.
    EXPECT_EQ(ParseBoolText(c.text, true), c.value.value_or(true));
    EXPECT_EQ(ParseBoolText(c.text, false), c.value.value_or(false));
  }
}

// A number the game could not have stored (a damaged or edited store) reads as the key's
// default, and says so when a log is given; what the game stores reads as it is, silently.
TEST(PreferenceKeys, NumbersOutsideWhatTheGameStoresReadAsTheDefault) {
  struct Case {
    // Exactly one of the two pointers is set in a row, and it selects the 32-bit or the 64-bit
    // path in the loop.
    const Int32Preference* key32;
    const Int64Preference* key64;
    std::int64_t stored;
    std::int64_t read;
  };
  // Keeps the key's address, so the argument must be an object that outlives the table of cases,
  // as the named keys do.
  const auto i32 = [](const Int32Preference& key, std::int64_t stored, std::int64_t read) {
    return Case{&key, nullptr, stored, read};
  };
  const auto i64 = [](const Int64Preference& key, std::int64_t stored, std::int64_t read) {
    return Case{nullptr, &key, stored, read};
  };
  // Rows sit on both sides of each limit. Hand takes a set and not a range, so 4 falls between the
  // valid 3 and 5 and reads as 7; Denom keeps 50000000 but turns 50000001 into 5.
  const Case cases[] = {
      i32(kHand, -1, 7),
      i32(kHand, 0, 7),
      i32(kHand, 2, 7),
      i32(kHand, 3, 3),
      i32(kHand, 4, 7),
      i32(kHand, 50, 50),
      i32(kHand, 51, 7),
      i32(kHand, INT32_MAX, 7),
      i32(kHand, INT32_MIN, 7),
      i32(kBet, 0, 5),
      i32(kBet, 1, 1),
      i32(kBet, 5, 5),
      i32(kBet, 6, 5),
      i32(kBet, -5, 5),
      i32(kSpeed, 0, 4),
      i32(kSpeed, 1, 1),
      i32(kSpeed, 4, 4),
      i32(kSpeed, 5, 4),
      i32(kOpenCount, -1, 0),
      i32(kOpenCount, INT32_MAX, INT32_MAX),
      i32(kLastPlayedGame, -2, -1),
      i32(kLastPlayedGame, -1, -1),
      i32(kLastPlayedGame, 21, 21),
      i32(kLastPlayedGame, 22, -1),
      i32(kPlayCount, -1, 0),
      i32(kPlayCount, 0, 0),
      i64(kDenom, 3, 5),
      i64(kDenom, 0, 5),
      i64(kDenom, -5, 5),
      i64(kDenom, 1, 1),
      i64(kDenom, 2500, 2500),
      i64(kDenom, 50000000, 50000000),
      i64(kDenom, 50000001, 5),
      i64(kDenom, INT64_MAX, 5),
      i64(kWinTotal, -1, 0),
      i64(kWinTotal, INT64_MIN, 0),
      i64(kCash, -1, 30000),
      i64(kCash, 0, 0),
  };
  for (const Case& c : cases) {
    const std::string_view name = c.key32 != nullptr ? c.key32->name : c.key64->name;
    SCOPED_TRACE(std::string(name) + " = " + std::to_string(c.stored));
    // A new store and log for each row, so the counts below concern this row alone.
    MemoryPreferences prefs;
    RecordingLog log;
    if (c.key32 != nullptr) {
      // The 32-bit rows hold values within the 32-bit range, so the cast loses nothing.
      ASSERT_TRUE(prefs.SetInt(name, static_cast<std::int32_t>(c.stored)));
      EXPECT_EQ(ReadPreference(prefs, *c.key32, &log), c.read);
      EXPECT_EQ(ReadPreference(prefs, *c.key32), c.read);
    } else {
      ASSERT_TRUE(prefs.SetLong(name, c.stored));
      EXPECT_EQ(ReadPreference(prefs, *c.key64, &log), c.read);
      EXPECT_EQ(ReadPreference(prefs, *c.key64), c.read);
    }
    // A changed value marks a refusal. This works because each default is itself a valid value:
    // Bet stored as 5 reads as 5 and must log nothing.
    const bool refused = c.stored != c.read;
    EXPECT_EQ(log.Count("\"" + std::string(name) + "\" holds " + std::to_string(c.stored)),
              refused ? 1u : 0u);
    // The previous check finds the expected message; this total shows that nothing else was logged
    // beside it.
    EXPECT_EQ(log.Entries().size(), refused ? 1u : 0u);
  }
}

TEST(PreferenceKeys, TheLogNamesTheValuesAKeyTakes) {
  MemoryPreferences prefs;
  RecordingLog log;
  ASSERT_TRUE(prefs.SetInt("Hand", 2147483647));
  ASSERT_TRUE(prefs.SetInt("Speed", 9));
  // Booleans are stored as text, so a bad one is a string and not a number.
  ASSERT_TRUE(prefs.SetString("isSound", "maybe"));
  ASSERT_TRUE(prefs.SetString("isTrainer", "1"));
  ASSERT_TRUE(prefs.SetString("isFourColour", "on"));
  EXPECT_EQ(ReadPreference(prefs, kHand, &log), 7);
  EXPECT_FALSE(ReadPreference(prefs, kIsTrainer, &log));
  EXPECT_FALSE(ReadPreference(prefs, kIsFourColour, &log));
  EXPECT_EQ(ReadPreference(prefs, kSpeed, &log), 4);
  // The same kind of bad text gives true here and false for the two keys above, because each key
  // falls back to its own default.
  EXPECT_TRUE(ReadPreference(prefs, kIsSound, &log));
  // A key with a set of values lists them, while one with a range, such as Speed below, gives its
  // ends.
  EXPECT_EQ(log.Count("not one of 3, 5, 7, 10, 25, 50; using the default 7"), 1u);
  EXPECT_EQ(log.Count("not 1 to 4; using the default 4"), 1u);
  EXPECT_EQ(log.Count("\"isSound\" holds \"maybe\", not True or False; using the default True"),
            1u);
  EXPECT_EQ(log.Count("\"isTrainer\" holds \"1\", not True or False; using the default False"), 1u);
  EXPECT_EQ(log.Count("\"isFourColour\" holds \"on\", not True or False; using the default False"),
            1u);
}

// Finds a row by name. An unknown name records a failure and yields the first row, so the caller
// still gets a reference and the test goes on. The reference is used after the call, so it relies
// on rows that stay alive once PreferenceTable has returned.
const PreferenceInfo& Info(std::string_view name) {
  for (const PreferenceInfo& info : PreferenceTable()) {
    if (info.name == name) return info;
  }
  ADD_FAILURE() << "no key " << name;
  return PreferenceTable().front();
}

// What `prefs --set` may store: the same bounds as the reads, plus texts that parse.
TEST(PreferenceKeys, CheckPreferenceTextNamesWhatAKeyTakes) {
  // Made by the date type itself, so the accepted case uses the very format that type writes.
  const std::string now = DateTime::FromCalendar(2026, 3, 14, 15, 9, 26)->ToText();
  struct Case {
    std::string_view key;
    std::string value;
    // Otherwise a fragment that the answer must contain, not the whole message.
    std::string refusal;  // empty: accepted
  };
  // The limits differ by key: -1 is refused for Cash but accepted for CashBefore, and an empty
  // text is refused for BonusTime but accepted for banner. Numbers must fill the whole text, so "3
  // " is refused, and 2147483648 is refused for OpenCount as one more than 32 bits can hold.
  const Case cases[] = {
      {"Hand", "7", ""},
      {"Hand", "0", "\"Hand\" takes one of 3, 5, 7, 10, 25, 50, not \"0\""},
      {"Hand", "2147483647", "one of 3, 5"},
      {"Hand", "seven", "one of 3, 5"},
      {"Bet", "-5", "\"Bet\" takes 1 to 5"},
      {"Bet", "6", "1 to 5"},
      {"Bet", "1", ""},
      {"Speed", "5", "1 to 4"},
      {"Speed", "", "1 to 4"},
      {"Speed", "3 ", "1 to 4"},
      {"Denom", "3", "one of 1, 5, 25, 100"},
      {"Denom", "50000000", ""},
      {"Cash", "-1", "\"Cash\" takes 0 to 1000000000000000"},
      {"Cash", "99999", ""},
      {"Cash", "1000000000000000", ""},
      {"Cash", "1000000000000001", "0 to 1000000000000000"},
      {"CashBefore", "-1", ""},
      {"CashBefore", "1000000000000001", "-1 to 1000000000000000"},
      {"WinTotal", "1000000000000000", ""},
      {"WinTotal", "9223372036854775807", "0 to 1000000000000000"},
      {"OpenCount", "2147483648", "0 or more"},
      {"LastPlayedGame", "22", "-1 to 21"},
      {"LastPlayedGame", "-1", ""},
      {"WinTotal", "-3", "0 to 1000000000000000"},
      {"isSound", "maybe", "\"isSound\" takes True or False, not \"maybe\""},
      {"isSound", "False", ""},
      // Read back whatever the case, but the game only ever writes these two.
      {"isSound", "false", "takes True or False, not \"false\""},
      {"isSound", "TRUE", "takes True or False"},
      {"isSound", "True ", "takes True or False"},
      {"isSound", " False", "takes True or False"},
      {"isTrainer", "on", "\"isTrainer\" takes True or False, not \"on\""},
      {"isTrainer", "True", ""},
      {"isFourColour", "yes", "\"isFourColour\" takes True or False, not \"yes\""},
      {"isFourColour", "True", ""},
      {"BonusTime", "tomorrow", "\"BonusTime\" takes a date and time up to the year 9998"},
      {"BonusTime", "12/31/9999 10:00:00", "up to the year 9998"},
      {"BonusTime", "12/31/9998 23:59:59", ""},
      {"banner", "01/01/9999 00:00:00", "up to the year 9998"},
      {"BonusTime", "", "takes a date and time"},
      {"BonusTime", now, ""},
      {"banner", "", ""},
      {"banner", "soon", "(or nothing)"},
      {"GamePlayed", "0||12|3|", ""},
      {"GamePlayed", "1|-2", "round counts of 0 or more"},
      {"GamePlayed", "1|x", "round counts of 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    const std::string why = CheckPreferenceText(Info(c.key), c.value);
    // Accepted cases need their own branch: searching for an empty fragment succeeds in any
    // message, so a refusal would go unnoticed.
    if (c.refusal.empty()) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

// Pads a short list with zeros to the full number of games, so a case spells out just its leading
// counts. A longer list would be cut to that size.
std::vector<std::int32_t> Counts(std::initializer_list<std::int32_t> head) {
  std::vector<std::int32_t> counts(head);
  counts.resize(kGames, 0);
  return counts;
}

TEST(GamePlayed, Decodes) {
  struct Case {
    std::string_view text;
    std::vector<std::int32_t> counts;
  };
  // A field that is empty, malformed or too large becomes 0 and keeps its place, so the counts
  // after it do not shift: in the row starting with "x", just the third field survives. Missing
  // fields are filled with 0 and those past the 22nd are dropped.
  const Case cases[] = {
      {"", Counts({})},
      {"3||7", Counts({3, 0, 7})},
      {"0||12|3|", Counts({0, 0, 12, 3})},
      // A count is never negative: -4 comes from an edited store.
      {"x|-4|2147483647|2147483648|+5|1.5| 6|7 |0x10|", Counts({0, 0, 2147483647})},
      {"|||||||||||||||||||||||||||||||||9", Counts({})},
      {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
      {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeGamePlayed(c.text, kGames), c.counts);
  }
  // The requested size rules, not the text: three fields asked for as two give two counts.
  EXPECT_EQ(DecodeGamePlayed("5|6|7", 2), (std::vector<std::int32_t>{5, 6}));
}

// The stored text is defined as: join with "|", then replace every "|0" with "|".
std::string LiteralEncoding(std::span<const std::int32_t> counts) {
  std::string joined;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) joined += '|';
    joined += std::to_string(counts[i]);
  }
  std::string replaced;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    // A number other than zero is never written with a leading 0, so this pair always stands for a
    // whole zero count: 105, 0, 10 joins to "105|0|10" and becomes "105||10". The first count has
    // no bar before it, so a leading 0 stays.
    if (joined.compare(i, 2, "|0") == 0) {
      replaced += '|';
      // Together with the loop's own step this passes both characters of the pair.
      ++i;
    } else {
      replaced += joined[i];
    }
  }
  return replaced;
}

TEST(GamePlayed, EncodesZerosAfterTheFirstAsEmpty) {
  // 22 counts need 21 bars; the written part has 4, which leaves 17.
  EXPECT_EQ(EncodeGamePlayed(Counts({0, 0, 12, 3, 0})), "0||12|3|" + std::string(17, '|'));
  EXPECT_EQ(EncodeGamePlayed(Counts({})), "0" + std::string(21, '|'));
  // Nine counts, not padded: the text follows the length of the list. The zeros inside 105, 10 and
  // 100 must survive, while the last count leaves a bar at the end.
  const std::vector<std::int32_t> counts = {105, 0, 10, 100, 0, 0, 2147483647, 1, 0};
  EXPECT_EQ(EncodeGamePlayed(counts), "105||10|100|||2147483647|1|");
}

TEST(GamePlayed, MatchesTheLiteralReplacementAndRoundTrips) {
  const std::vector<std::vector<std::int32_t>> lists = {
      Counts({0, 0, 12, 3, 0}),
      Counts({105, 0, 10, 100, 1000, 0, 0, 7}),
      Counts({7, 0, 0, 0, 2147483647, 0, 30, 0, 501}),
      [] {
        // Gives 0, 10, 20 up to 210, so each count after the first ends in a zero digit that must
        // not be taken for a zero count.
        std::vector<std::int32_t> all(kGames);
        std::iota(all.begin(), all.end(), 0);
        for (auto& n : all) n *= 10;
        return all;
      }(),
  };
  for (const auto& counts : lists) {
    const std::string text = EncodeGamePlayed(counts);
    SCOPED_TRACE(text);
    EXPECT_EQ(text, LiteralEncoding(counts));
    // The lists have the full 22 entries, since decoding always returns the size asked for.
    EXPECT_EQ(DecodeGamePlayed(text, kGames), counts);
  }
}

}  // namespace
}  // namespace cw
