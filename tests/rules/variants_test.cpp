/*
 * Checks the game catalogue: the names, titles, decks and pay tables of the variants, and the list
 * of hand types they draw on. LoadVariant gives three parallel lists, where entry i of
 * reward_type, reward_unit and reward_full describes one row of the table, plus the joker and
 * deuce settings from which BuildDeck makes the deck. Tables() holds a second copy of that data,
 * and the tests compare the two game by game. Bonuses for a five-credit bet do not follow from the
 * pay per credit, so they have a test of their own. The HandTypes tests look hand types up by
 * number in TYPES, SHORT_TYPES and TYPE_ACHIEVEMENT.
 */
#include "rules/variants.hpp"

#include <gtest/gtest.h>

#include <set>

#include "rules/hand_types.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::RowOf;

TEST(Variants, NamesAndTitles) {
  // The position in this array is the numeric value of the GAME, so an entry added to or moved
  // within the enum must be added or moved here at the same place.
  const char* const names[GAMES] = {"jacks_or_better",
                                    "tens_or_better",
                                    "bonus_poker",
                                    "deuces_wild",
                                    "double_bonus_poker",
                                    "aces_n_faces",
                                    "joker_poker",
                                    "bonus_poker_deluxe",
                                    "double_deuces_wild",
                                    "bonus_draw_poker",
                                    "all_american",
                                    "triple_bonus_poker",
                                    "double_joker_poker",
                                    "white_hot_aces",
                                    "ultra_bonus_poker",
                                    "two_ways_royal",
                                    "deuces_wild_bonus_poker",
                                    "double_aces_n_faces",
                                    "deuces_n_joker_poker",
                                    "double_double_aces_n_faces",
                                    "ace_n_deuce_poker",
                                    "ace_n_deuce_bonus_poker"};
  for (int g = 0; g < GAMES; ++g) {
    // The name is checked in both directions, so a pair of games with swapped names fails even if
    // the two lookups agree with each other.
    EXPECT_EQ(GameName(static_cast<GAME>(g)), names[g]);
    EXPECT_EQ(FindGame(names[g]), static_cast<GAME>(g));
  }
  // A lookup needs the complete name: "jacks" begins a valid one and still finds nothing.
  EXPECT_EQ(FindGame("jacks"), std::nullopt);
  EXPECT_EQ(FindGame(""), std::nullopt);

  // Titles are not just the name in capitals: "_n_" becomes an ampersand, and the first "double"
  // is shortened when there are two, while double_aces_n_faces keeps its word whole.
  EXPECT_EQ(Title(GAME::double_double_aces_n_faces), "D'BLE DOUBLE ACES & FACES");
  EXPECT_EQ(Title(GAME::deuces_n_joker_poker), "DEUCES & JOKER POKER");
  EXPECT_EQ(Title(GAME::jacks_or_better), "JACKS OR BETTER");
  EXPECT_EQ(Title(GAME::aces_n_faces), "ACES & FACES");
  EXPECT_EQ(Title(GAME::double_aces_n_faces), "DOUBLE ACES & FACES");
  EXPECT_EQ(Title(GAME::ace_n_deuce_bonus_poker), "ACE & DEUCE BONUS POKER");
}

TEST(Variants, JacksOrBetterAsWorkedOut) {
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  // Read the three lists by column: the first row is type 7, which pays 250 per credit and 4000
  // for five credits, and the last is type 41 with 1 and 5.
  EXPECT_EQ(v.reward_type, (std::vector<int>{7, 14, 34, 35, 36, 37, 38, 39, 41}));
  EXPECT_EQ(v.reward_unit, (std::vector<int>{250, 50, 25, 8, 6, 4, 3, 2, 1}));
  EXPECT_EQ(v.reward_full, (std::vector<int>{4000, 250, 125, 40, 30, 20, 15, 10, 5}));
  EXPECT_FALSE(v.isDeuce);
  EXPECT_EQ(v.isJoker, 0);
  // RowPay takes a row index, not a hand type, and then the credits bet. Four credits on row 0 pay
  // 4 * 250 = 1000, but the fifth lifts the pay to 4000 instead of 1250.
  EXPECT_EQ(RowPay(v, 0, 4), 1000);
  EXPECT_EQ(RowPay(v, 0, 5), 4000);
  EXPECT_EQ(RowPay(v, 8, 1), 1);
}

// Each pay table with its deck, rows (types) and pay per credit, typed afresh from the tables.
struct TableCase {
  GAME game;
  bool isDeuce;
  int isJoker;
  // Parallel lists: types[i] pays units[i] per credit. Their order counts too, because the test
  // compares whole vectors.
  std::vector<int> types;
  std::vector<int> units;
};

const std::vector<TableCase>& Tables() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Row order differs even between similar games: joker_poker lists type 13 before 9,
  // double_joker_poker 9 before 13.
  static const std::vector<TableCase> kTables = {
      {GAME::jacks_or_better,
       false,
       0,
       {7, 14, 34, 35, 36, 37, 38, 39, 41},
       {250, 50, 25, 8, 6, 4, 3, 2, 1}},
      {GAME::tens_or_better,
       false,
       0,
       {7, 14, 34, 35, 36, 37, 38, 39, 42},
       {250, 50, 20, 6, 5, 4, 3, 2, 1}},
      {GAME::bonus_poker,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 55, 80, 40, 25, 7, 5, 4, 3, 2, 1}},
      {GAME::deuces_wild,
       true,
       0,
       {0, 3, 8, 13, 14, 34, 35, 36, 37, 38},
       {250, 200, 25, 15, 9, 5, 3, 2, 2, 1}},
      {GAME::double_bonus_poker,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 50, 160, 80, 50, 9, 6, 5, 3, 1, 1}},
      {GAME::aces_n_faces,
       false,
       0,
       {7, 14, 17, 18, 19, 35, 36, 37, 38, 39, 41},
       {250, 50, 80, 40, 25, 8, 5, 4, 3, 2, 1}},
      {GAME::joker_poker,
       false,
       1,
       {0, 13, 9, 14, 34, 35, 36, 37, 38, 39, 40},
       {250, 200, 100, 50, 17, 7, 5, 3, 2, 1, 1}},
      {GAME::bonus_poker_deluxe,
       false,
       0,
       {7, 14, 34, 35, 36, 37, 38, 39, 41},
       {250, 50, 80, 9, 6, 4, 3, 1, 1}},
      {GAME::double_deuces_wild,
       true,
       0,
       {0, 3, 8, 13, 14, 34, 35, 36, 37, 38},
       {250, 400, 25, 15, 9, 4, 3, 2, 2, 1}},
      {GAME::bonus_draw_poker,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 50, 80, 40, 25, 8, 5, 4, 3, 2, 1}},
      {GAME::all_american,
       false,
       0,
       {7, 14, 34, 35, 36, 37, 38, 39, 41},
       {800, 200, 30, 8, 8, 8, 3, 1, 1}},
      {GAME::triple_bonus_poker,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 50, 240, 120, 75, 9, 7, 4, 3, 1, 1}},
      {GAME::double_joker_poker,
       false,
       2,
       {0, 9, 13, 14, 34, 35, 36, 37, 38, 39},
       {250, 100, 50, 25, 10, 8, 6, 4, 1, 1}},
      {GAME::white_hot_aces,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 50, 240, 120, 50, 7, 5, 4, 3, 1, 1}},
      {GAME::ultra_bonus_poker,
       false,
       0,
       {7, 14, 17, 32, 33, 35, 36, 37, 38, 39, 41},
       {250, 50, 400, 160, 50, 9, 5, 4, 2, 1, 1}},
      {GAME::two_ways_royal,
       false,
       0,
       {5, 6, 14, 34, 35, 36, 37, 38, 39, 41},
       {250, 250, 50, 40, 6, 5, 4, 3, 2, 1}},
      {GAME::deuces_wild_bonus_poker,
       true,
       0,
       {0, 1, 3, 10, 11, 12, 8, 14, 34, 35, 36, 37, 38},
       {250, 400, 200, 80, 40, 20, 25, 9, 4, 4, 3, 1, 1}},
      {GAME::double_aces_n_faces,
       false,
       0,
       {7, 14, 17, 18, 19, 35, 36, 37, 38, 39, 41},
       {250, 50, 160, 80, 50, 9, 7, 5, 3, 1, 1}},
      {GAME::deuces_n_joker_poker,
       true,
       1,
       {0, 2, 3, 8, 13, 14, 34, 35, 36, 37, 38},
       {250, 500, 25, 12, 9, 6, 3, 3, 3, 2, 1}},
      {GAME::double_double_aces_n_faces,
       false,
       0,
       {7, 14, 15, 16, 17, 18, 19, 35, 36, 37, 38, 39, 41},
       {250, 50, 400, 160, 160, 80, 50, 9, 7, 5, 3, 1, 1}},
      {GAME::ace_n_deuce_poker,
       false,
       0,
       {7, 14, 17, 25, 28, 35, 36, 37, 38, 39, 41},
       {800, 50, 160, 160, 80, 6, 5, 4, 3, 1, 1}},
      {GAME::ace_n_deuce_bonus_poker,
       false,
       0,
       {7, 14, 23, 26, 24, 27, 29, 30, 35, 36, 37, 38, 39, 41},
       {800, 50, 400, 400, 160, 160, 80, 50, 7, 5, 4, 3, 1, 1}},
  };
  return kTables;
}

TEST(Variants, EveryPayTableAsTyped) {
  // A game added to the enum without a table here stops the test at this line, since the loop
  // below visits just the games that are listed.
  ASSERT_EQ(Tables().size(), static_cast<std::size_t>(GAMES));
  for (const TableCase& c : Tables()) {
    SCOPED_TRACE(GameName(c.game));
    const VariantFields v = LoadVariant(c.game);
    EXPECT_EQ(v.isDeuce, c.isDeuce);
    EXPECT_EQ(v.isJoker, c.isJoker);
    EXPECT_EQ(v.reward_type, c.types);
    EXPECT_EQ(v.reward_unit, c.units);
    // Must hold before the loop below, which uses row numbers of reward_type to index reward_full.
    ASSERT_EQ(v.reward_full.size(), v.reward_type.size());
    // The shortest tables, such as jacks_or_better, have nine rows, and the longest has fourteen.
    EXPECT_GE(v.reward_type.size(), 9u);
    EXPECT_LE(v.reward_type.size(), 14u);
    for (std::size_t row = 0; row < v.reward_type.size(); ++row) {
      const int type = v.reward_type[row];
      // Only the royal flushes and the four deuces with joker pay a max-bet bonus.
      const bool bonusRow =
          TYPE_ACHIEVEMENT[static_cast<std::size_t>(type)] == ACHIEVEMENT::royal_flush || type == 2;
      // An ordinary row pays five times its unit for five credits. A bonus row at 800 per credit
      // is checked as well, because 5 * 800 is already 4000; one at 250 would give 1250, so its
      // real amount is left to the MaxBetBonuses test.
      if (!bonusRow || v.reward_unit[row] == 800) {
        EXPECT_EQ(v.reward_full[row], 5 * v.reward_unit[row]) << "row " << row;
      }
    }
    // No hand type is paid twice in one table.
    EXPECT_EQ(std::set<int>(v.reward_type.begin(), v.reward_type.end()).size(),
              v.reward_type.size());
  }
  EXPECT_EQ(LoadVariant(GAME::ace_n_deuce_bonus_poker).reward_type.size(), 14u);
}

TEST(Variants, MaxBetBonuses) {
  struct Case {
    GAME game;
    int type;
    int full;
  };
  // With 250 per credit the 4000 is a jump from 1250, while the games that pay 800 per credit
  // reach 4000 by plain multiplication. Both kinds are listed, as are both royal rows of
  // two_ways_royal.
  const Case cases[] = {
      {GAME::jacks_or_better, 7, 4000},       {GAME::all_american, 7, 4000},
      {GAME::ace_n_deuce_poker, 7, 4000},     {GAME::ace_n_deuce_bonus_poker, 7, 4000},
      {GAME::two_ways_royal, 5, 4000},        {GAME::two_ways_royal, 6, 4000},
      {GAME::deuces_n_joker_poker, 2, 10000}, {GAME::deuces_n_joker_poker, 0, 4000},
      {GAME::deuces_wild, 0, 4000},           {GAME::joker_poker, 0, 4000},
      {GAME::double_joker_poker, 0, 4000},    {GAME::deuces_wild_bonus_poker, 0, 4000},
  };
  for (const Case& c : cases) {
    const VariantFields v = LoadVariant(c.game);
    const int row = RowOf(v, c.type);
    // A type that is not in the table must stop the test here: a negative row cast to size_t would
    // index far outside reward_full.
    ASSERT_GE(row, 0) << GameName(c.game);
    EXPECT_EQ(v.reward_full[static_cast<std::size_t>(row)], c.full) << GameName(c.game);
  }
  const VariantFields dj = LoadVariant(GAME::deuces_n_joker_poker);
  // Row 1 of this table is type 2 at 500 per credit, so four credits pay 2000 and five pay 10000,
  // not 2500.
  EXPECT_EQ(RowPay(dj, 1, 4), 2000);
  EXPECT_EQ(RowPay(dj, 1, 5), 10000);
}

TEST(Variants, LoadingReplacesTheWholeVariant) {
  // Starts from a variant with both the joker and the deuce setting on and then loads one with
  // neither, so a setting left over from the first would show.
  VariantFields fields = LoadVariant(GAME::deuces_n_joker_poker);
  EXPECT_TRUE(fields.isDeuce);
  EXPECT_EQ(fields.isJoker, 1);
  fields = LoadVariant(GAME::tens_or_better);
  EXPECT_FALSE(fields.isDeuce);
  EXPECT_EQ(fields.isJoker, 0);
  const std::vector<int> deck = BuildDeck(fields.isJoker, fields.isDeuce);
  // Carries the check on into the deck built from the loaded settings: 52 entries, and none with
  // the value 101.
  EXPECT_EQ(deck.size(), 52u);
  EXPECT_EQ(std::count(deck.begin(), deck.end(), 101), 0);
}

// A short name tells a table's rows apart as their full names do.
TEST(HandTypes, ShortNamesTellEachTablesRowsApart) {
  for (int g = 0; g < GAMES; ++g) {
    const VariantFields fields = LoadVariant(static_cast<GAME>(g));
    const std::vector<int>& types = fields.reward_type;
    for (std::size_t a = 0; a < types.size(); ++a) {
      // Starting at a + 1 compares each pair of rows once and no row with itself.
      for (std::size_t b = a + 1; b < types.size(); ++b) {
        const auto ta = static_cast<std::size_t>(types[a]);
        const auto tb = static_cast<std::size_t>(types[b]);
        // Types may share a full name, as 3 and 25 do, and then their short names have no
        // difference to show.
        if (TYPES[ta] == TYPES[tb]) continue;
        EXPECT_NE(SHORT_TYPES[ta], SHORT_TYPES[tb])
            << GameName(static_cast<GAME>(g)) << ": " << TYPES[ta] << " / " << TYPES[tb];
      }
    }
  }
}

TEST(HandTypes, CatalogueNamesAndClasses) {
  EXPECT_EQ(TYPES[3], "FOUR DEUCES");
  EXPECT_EQ(TYPES[25], "FOUR DEUCES");
  // Types 3 and 25 have the same name but different classes, so code that needs the class must
  // look it up by type number and not by name.
  EXPECT_EQ(TYPE_ACHIEVEMENT[3], ACHIEVEMENT::four_deuces);
  EXPECT_EQ(TYPE_ACHIEVEMENT[25], ACHIEVEMENT::four_of_a_kind);
  EXPECT_EQ(TYPES[16], "FOUR K,Q,J PLUS A,K,Q,J");
  EXPECT_EQ(TYPES[42], "TENS OR BETTER");
  EXPECT_EQ(TYPE_ACHIEVEMENT[10], ACHIEVEMENT::five_aces);
  EXPECT_EQ(TYPE_ACHIEVEMENT[15], ACHIEVEMENT::four_aces);
  EXPECT_EQ(TYPE_ACHIEVEMENT[16], ACHIEVEMENT::four_of_a_kind);
  EXPECT_EQ(TYPE_ACHIEVEMENT[4], ACHIEVEMENT::five_of_a_kind);
  EXPECT_EQ(TYPE_ACHIEVEMENT[38], ACHIEVEMENT::three_of_a_kind);
  // Class counts over the catalogue, as listed.
  std::array<int, 13> perClass{};
  // The enum value is the index into the counts, which start at zero because of the braces above.
  for (ACHIEVEMENT a : TYPE_ACHIEVEMENT) ++perClass[static_cast<std::size_t>(a)];
  // The counts add up to 43, one for each type from 0 to 42. Moving a type to another class
  // changes two of them, and the last class has no types.
  EXPECT_EQ(perClass, (std::array<int, 13>{6, 3, 1, 4, 1, 6, 14, 1, 1, 1, 1, 4, 0}));
  // Types that stand in no pay table.
  std::set<int> used;
  for (int g = 0; g < GAMES; ++g) {
    // Collects the types from all games into one set, so a type used by several games counts once.
    for (const PayRow& row : Variant(static_cast<GAME>(g)).rows) used.insert(row.type);
  }
  for (int t = 0; t < kHandTypes; ++t) {
    // The comparison works both ways: it fails when one of these five types enters a pay table and
    // also when another type drops out of the last table that used it.
    const bool unused = t == 4 || t == 20 || t == 21 || t == 22 || t == 31;
    EXPECT_EQ(used.count(t) == 0, unused) << t;
  }
}

}  // namespace
}  // namespace cw::rules
