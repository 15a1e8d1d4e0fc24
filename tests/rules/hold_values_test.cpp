/*
 * Checks HoldEvaluator against Analyzer, which serves as the reference, for all 32 ways to hold
 * cards from a five-card hand. Each variant is tried on a few seeded deals and on chosen hands
 * heavy in wild cards or already complete. Separate tests cover hands the deck cannot produce,
 * which Holds must refuse by returning false, and the thread count, which must not change the
 * totals.
 */
#include "rules/hold_values.hpp"

#include <gtest/gtest.h>

#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::SeededRandom;

// Compares both evaluators mask by mask. The fatal asserts leave only this helper when a hand is
// refused, so the caller still goes on to its next hand.
void ExpectSameHolds(const Analyzer& analyzer, const HoldEvaluator& fast, const Hand& dealt) {
  SCOPED_TRACE(::testing::PrintToString(dealt));
  std::array<HoldValue, 32> expected{};
  std::array<HoldValue, 32> got{};
  ASSERT_TRUE(analyzer.Holds(dealt, expected));
  ASSERT_TRUE(fast.Holds(dealt, got));
  for (unsigned mask = 0; mask < 32; ++mask) {
    SCOPED_TRACE(::testing::Message() << "mask " << mask);
    EXPECT_EQ(got[mask].mask, expected[mask].mask);
    EXPECT_EQ(got[mask].held, expected[mask].held);
    EXPECT_EQ(got[mask].draws, expected[mask].draws);
    // Totals are compared for exact equality, with no tolerance, so both sides must arrive at the
    // same sums.
    EXPECT_EQ(got[mask].totalFull, expected[mask].totalFull);
    EXPECT_EQ(got[mask].totalUnit, expected[mask].totalUnit);
  }
}

// The parameter is the GAME value as an int, from 0 up to but not including GAMES.
class HoldsOfEveryVariant : public ::testing::TestWithParam<int> {};

// Random deals and hands rich in wild cards, against the analyzer's whole-deck tables.
TEST_P(HoldsOfEveryVariant, EqualTheAnalyzer) {
  const auto game = static_cast<GAME>(GetParam());
  const VariantFields v = LoadVariant(game);
  const Analyzer analyzer(v);
  const HoldEvaluator fast(v, 3);
  // The seed depends only on the variant's number, so a failing deal comes up again on the next
  // run.
  SeededRandom random(static_cast<unsigned>(GetParam()) + 101);
  for (int deal = 0; deal < 4; ++deal) {
    // Copied afresh for every deal, so each hand comes from the full deck.
    std::vector<int> deck = analyzer.table().deck();
    ExpectSameHolds(analyzer, fast, DealFirstHand(deck, random));
  }
  // Deuces carry another rank where they are wild, and a hand coded with the wrong one would hold
  // cards the deck lacks.
  const int deuce = v.isDeuce ? kWildDeuceRank : 2;
  std::vector<Hand> special{
      {CardCode(1, deuce), CardCode(2, deuce), CardCode(3, deuce), CardCode(4, deuce), 314},
      {310, 311, 312, 313, 314}};
  // Joker hands are added only for decks that have enough jokers. 102 + 12 is 114, the ace of suit
  // 1.
  if (v.isJoker > 0) special.push_back({kJoker, 102 + 12, 213, 313, 405});
  // Both jokers share one code, so this hand repeats a value legitimately, and the two are not
  // side by side.
  if (v.isJoker > 1) special.push_back({kJoker, 309, kJoker, 310, 311});
  for (const Hand& hand : special) ExpectSameHolds(analyzer, fast, hand);
}

INSTANTIATE_TEST_SUITE_P(Variants, HoldsOfEveryVariant, ::testing::Range(0, GAMES),
                         [](const ::testing::TestParamInfo<int>& game) {
                           return std::string(GameName(static_cast<GAME>(game.param)));
                         });

TEST(HoldEvaluator, RefusesCardsNotOfTheDeck) {
  const HoldEvaluator plain(LoadVariant(GAME::jacks_or_better), 1);
  std::array<HoldValue, 32> holds{};
  const Hand cases[] = {
      {313, 313, 314, 312, 311},  // a card twice
      {0, 310, 314, 312, 311},    // a joker in a deck without one
      {101, 310, 314, 312, 311},  // a wild deuce in a plain deck
  };
  for (const Hand& hand : cases) EXPECT_FALSE(plain.Holds(hand, holds));
  const HoldEvaluator oneJoker(LoadVariant(GAME::joker_poker), 1);
  // One joker may appear once: a second 0 is refused, while the same hand with 313 in its place is
  // accepted.
  EXPECT_FALSE(oneJoker.Holds(Hand{0, 0, 314, 312, 311}, holds));
  EXPECT_TRUE(oneJoker.Holds(Hand{0, 313, 314, 312, 311}, holds));
}

// The sums do not depend on how many threads build them.
TEST(HoldEvaluator, SameOnAnyThreadCount) {
  const VariantFields v = LoadVariant(GAME::deuces_n_joker_poker);
  const HoldEvaluator one(v, 1);
  const HoldEvaluator many(v, 5);
  std::array<HoldValue, 32> a{};
  std::array<HoldValue, 32> b{};
  // Mixes a joker, a wild deuce and three natural cards.
  ASSERT_TRUE(one.Holds(Hand{0, 101, 305, 313, 414}, a));
  ASSERT_TRUE(many.Holds(Hand{0, 101, 305, 313, 414}, b));
  for (unsigned mask = 0; mask < 32; ++mask) {
    EXPECT_EQ(a[mask].totalFull, b[mask].totalFull) << mask;
    EXPECT_EQ(a[mask].totalUnit, b[mask].totalUnit) << mask;
  }
}

}  // namespace
}  // namespace cw::rules
