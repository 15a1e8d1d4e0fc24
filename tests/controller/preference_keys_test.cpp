/*
 * Pins the stored form of the player's settings: the names, types and default texts of the
 * preference table, the text form of booleans, and the per-game play counts packed into one
 * string. Table and booleans are compared with literal lists, so a renamed key or a changed
 * default fails here. The play counts are checked by decoding hand-written text, by encoding to
 * known text, and by round trips held against a second, plainer encoder kept in the test.
 */
#include "controller/preference_keys.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace cw {
namespace {

constexpr std::size_t kGames = 22;

TEST(PreferenceKeys, TableNamesEveryKeyWithTypeAndDefault) {
  struct Row {
    std::string_view name;
    PreferenceType type;
    // nullopt means the key has no default at all, which is not the same as an empty default text:
    // "Authenticated" has none, "GamePlayed" and "banner" have an empty one.
    std::optional<std::string> defaultText;
  };
  using T = PreferenceType;
  const std::vector<Row> expected = {
      {"isSound", T::kBoolText, "True"},
      {"isAmbient", T::kBoolText, "True"},
      {"isAutoHold", T::kBoolText, "True"},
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
  // Must stop here on a mismatch, because the loop indexes the table by positions in expected. The
  // order of the rows is therefore checked too.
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
  // Case is ignored and a leading space is accepted, but the word must be whole: "Truee", "Fals",
  // "1" and empty text give no value.
  const Case cases[] = {
      {"True", true},         {"true", true},        {"TRUE", true},   {"tRuE", true},
      {"False", false},       {"false", false},      {"FALSE", false}, {"", std::nullopt},
      {"1", std::nullopt},    {"yes", std::nullopt}, {" True", true},  {"Truee", std::nullopt},
      {"Fals", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBoolText(c.text), c.value);
    // The fallback replaces only a missing value: "False" stays false even when the fallback is
    // true.
    EXPECT_EQ(ParseBoolText(c.text, true), c.value.value_or(true));
    EXPECT_EQ(ParseBoolText(c.text, false), c.value.value_or(false));
  }
}

// Pads head with zeros up to kGames entries, the length decoding returns for that limit.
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
  // A field that can't be read counts as 0 but keeps its place. In the "x|-4|..." row, -4 and
  // 2147483647 are taken, while 2147483648 overflows and a plus sign, a fraction, a space on
  // either side or hex gives 0. Fields past the 22nd are dropped, and missing ones are 0.
  const Case cases[] = {
      {"", Counts({})},
      {"3||7", Counts({3, 0, 7})},
      {"0||12|3|", Counts({0, 0, 12, 3})},
      {"x|-4|2147483647|2147483648|+5|1.5| 6|7 |0x10|", Counts({0, -4, 2147483647})},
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
    // Only a whole zero can match, since to_string writes no leading zeros: "10|0|5" becomes
    // "10||5", and the 0 in "10" stays because no separator stands before it.
    if (joined.compare(i, 2, "|0") == 0) {
      replaced += '|';
      ++i;
    } else {
      replaced += joined[i];
    }
  }
  return replaced;
}

TEST(GamePlayed, EncodesZerosAfterTheFirstAsEmpty) {
  // Four separators in the head and 17 more make 21, one fewer than the 22 counts. The first 0
  // stays, having no separator before it.
  EXPECT_EQ(EncodeGamePlayed(Counts({0, 0, 12, 3, 0})), "0||12|3|" + std::string(17, '|'));
  EXPECT_EQ(EncodeGamePlayed(Counts({})), "0" + std::string(21, '|'));
  const std::vector<std::int32_t> counts = {105, 0, 10, 100, 0, 0, 2147483647, 1, 0};
  EXPECT_EQ(EncodeGamePlayed(counts), "105||10|100|||2147483647|1|");
}

TEST(GamePlayed, MatchesTheLiteralReplacementAndRoundTrips) {
  const std::vector<std::vector<std::int32_t>> lists = {
      Counts({0, 0, 12, 3, 0}),
      Counts({105, 0, 10, 100, 1000, 0, 0, 7}),
      Counts({7, 0, 0, 0, 2147483647, 0, 30, 0, 501}),
      [] {
        std::vector<std::int32_t> all(kGames);
        std::iota(all.begin(), all.end(), 0);
        // Gives 0, 10, 20 up to 210, so that zeros inside numbers are put to the test.
        for (auto& n : all) n *= 10;
        return all;
      }(),
  };
  for (const auto& counts : lists) {
    const std::string text = EncodeGamePlayed(counts);
    SCOPED_TRACE(text);
    EXPECT_EQ(text, LiteralEncoding(counts));
    // Holds only for lists of exactly kGames entries, as decoding fills up or cuts to that length.
    EXPECT_EQ(DecodeGamePlayed(text, kGames), counts);
  }
}

}  // namespace
}  // namespace cw
