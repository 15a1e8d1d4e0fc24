#include "rules/deal_fairness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/random.hpp"
#include "rules/card.hpp"

namespace cw::rules {
namespace {

constexpr int C(int suit, int rank) {
  return suit * 100 + rank;
}

std::int64_t Choose(std::int64_t n, std::int64_t k) {
  std::int64_t result = 1;
  for (std::int64_t i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

constexpr std::array<DeckKind, 5> kDecks{
    {{0, false}, {0, true}, {1, false}, {2, false}, {1, true}}};

TEST(DealClass, NamesEveryHandWithWildCardsCountedAsTheBestCard) {
  struct Case {
    Hand cards;
    DealClass expected;
  };
  const Case cases[] = {
      {{C(1, 14), C(1, 13), C(1, 12), C(1, 11), C(1, 10)}, DealClass::straight_flush},
      {{C(2, 14), C(2, 2), C(2, 3), C(2, 4), C(2, 5)}, DealClass::straight_flush},  // wheel
      {{C(1, 14), C(2, 2), C(3, 3), C(4, 4), C(1, 5)}, DealClass::straight},
      {{C(1, 13), C(2, 14), C(3, 2), C(4, 3), C(1, 4)}, DealClass::nothing},  // no wrap-around
      {{C(1, 9), C(2, 9), C(3, 9), C(4, 9), C(1, 4)}, DealClass::four_of_a_kind},
      {{C(1, 9), C(2, 9), C(3, 9), C(4, 4), C(1, 4)}, DealClass::full_house},
      {{C(3, 2), C(3, 7), C(3, 9), C(3, 11), C(3, 13)}, DealClass::flush},
      {{C(1, 9), C(2, 9), C(3, 8), C(4, 8), C(1, 4)}, DealClass::two_pair},
      {{C(1, 9), C(2, 9), C(3, 9), C(4, 8), C(1, 4)}, DealClass::three_of_a_kind},
      {{C(1, 11), C(2, 11), C(3, 2), C(4, 8), C(1, 4)}, DealClass::one_pair},
      {{C(1, 11), C(2, 9), C(3, 2), C(4, 8), C(1, 4)}, DealClass::nothing},
      // A joker (0) or a wild deuce (rank 1) stands for the card that helps most.
      {{0, C(1, 13), C(1, 12), C(1, 11), C(1, 10)}, DealClass::straight_flush},
      {{0, C(2, 13), C(1, 12), C(1, 11), C(1, 10)}, DealClass::straight},
      {{0, C(1, 9), C(2, 9), C(3, 8), C(4, 8)}, DealClass::full_house},
      {{0, C(1, 9), C(2, 9), C(3, 9), C(4, 8)}, DealClass::four_of_a_kind},
      {{0, 0, C(2, 9), C(3, 9), C(4, 9)}, DealClass::five_of_a_kind},
      {{0, C(1, 9), C(2, 4), C(3, 7), C(4, 12)}, DealClass::one_pair},
      {{C(1, 1), C(2, 1), C(3, 7), C(1, 9), C(4, 12)}, DealClass::three_of_a_kind},
      {{C(1, 1), C(2, 1), C(3, 1), C(4, 1), C(4, 12)}, DealClass::five_of_a_kind},
      {{C(1, 1), C(2, 1), C(3, 6), C(3, 9), C(3, 12)}, DealClass::flush},
      {{C(1, 1), C(2, 6), C(3, 7), C(4, 9), C(1, 10)}, DealClass::straight},
      {{C(1, 1), C(2, 1), C(3, 6), C(4, 7), C(3, 13)}, DealClass::three_of_a_kind},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyDeal(c.cards), c.expected)
        << c.cards[0] << " " << c.cards[1] << " " << c.cards[2] << " " << c.cards[3] << " "
        << c.cards[4];
  }
}

// The kept table is what counting every deal of each deck gives, every deal is counted once,
// and the plain deck has the classic figures.
TEST(DealClass, KeptCountsAreThoseOfEveryDealOfEachDeck) {
  for (const DeckKind deck : kDecks) {
    const DealCounts counted = EnumerateDealCounts(deck.isJoker, deck.isDeuce);
    EXPECT_EQ(ExactDealCounts(deck.isJoker, deck.isDeuce), counted) << DeckName(deck);
    EXPECT_EQ(std::accumulate(counted.begin(), counted.end(), std::int64_t{0}),
              Choose(52 + deck.isJoker, 5))
        << DeckName(deck);
    const bool wild = deck.isJoker > 0 || deck.isDeuce;
    EXPECT_EQ(counted[static_cast<std::size_t>(DealClass::five_of_a_kind)] > 0, wild);
  }
  const DealCounts plain = ExactDealCounts(0, false);
  const DealCounts classic{1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 40, 0};
  EXPECT_EQ(plain, classic);
  EXPECT_EQ(ExactDealCounts(3, false), DealCounts{});
}

TEST(ChiSquare, PValuesMatchTheDistribution) {
  struct Case {
    double statistic;
    int df;
    double p;
  };
  const Case cases[] = {
      {3.841459, 1, 0.05},      {6.634897, 1, 0.01},        {11.0705, 5, 0.05}, {15.08627, 5, 0.01},
      {2.0, 2, std::exp(-1.0)}, {20.0, 2, std::exp(-10.0)}, {0, 3, 1.0},        {9.0, 9, 0.437274},
      {100.0, 9, 1.573518e-17}, {1e-3, 1, 0.974773},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ChiSquarePValue(c.statistic, c.df), c.p, c.p * 1e-4 + 1e-12)
        << c.statistic << " df " << c.df;
  }
  // Q(1, x) is e^-x and Q(1/2, x) is erfc(sqrt x), on both sides of the method switch at a + 1.
  for (const double x : {0.1, 0.9, 1.6, 4.0, 30.0}) {
    EXPECT_NEAR(RegularizedGammaQ(1, x), std::exp(-x), 1e-13);
    EXPECT_NEAR(RegularizedGammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-13);
  }
  EXPECT_TRUE(std::isnan(RegularizedGammaQ(0, 1)));
  EXPECT_EQ(ChiSquarePValue(5.0, 0), 1.0);
}

TEST(ChiSquare, KnownFixtureAndPooling) {
  // 100 deals against classes dealt half, 30 % and 20 % of the time.
  DealCounts exact{};
  exact[0] = 50;
  exact[1] = 30;
  exact[2] = 20;
  std::array<std::int64_t, kDealClasses> observed{};
  observed[0] = 40;
  observed[1] = 35;
  observed[2] = 25;
  FairnessResult result = CheckFairness(observed, exact);
  ASSERT_EQ(result.bins.size(), 3u);
  EXPECT_EQ(result.deals, 100);
  EXPECT_EQ(result.bins[0].label, "TWO PAIR");
  EXPECT_DOUBLE_EQ(result.bins[2].expected, 50.0);
  EXPECT_NEAR(result.statistic, 100.0 / 50 + 25.0 / 30 + 25.0 / 20, 1e-12);
  EXPECT_EQ(result.degreesOfFreedom, 2);
  EXPECT_NEAR(result.pValue, std::exp(-result.statistic / 2), 1e-12);
  EXPECT_TRUE(result.testable);

  // Rare classes join the ones below them until each cell expects five deals.
  exact = {};
  exact[0] = 900;
  exact[1] = 90;
  exact[2] = 9;
  exact[3] = 1;
  observed = {};
  observed[0] = 88;
  observed[1] = 10;
  observed[2] = 1;
  observed[3] = 1;
  result = CheckFairness(observed, exact);
  ASSERT_EQ(result.bins.size(), 2u);
  EXPECT_EQ(result.bins[0].label, "ONE PAIR OR BETTER");
  EXPECT_EQ(result.bins[0].observed, 12);
  EXPECT_NEAR(result.bins[0].expected, 10.0, 1e-12);
  EXPECT_EQ(result.bins[1].label, "NOTHING");
  EXPECT_NEAR(result.statistic, 4.0 / 10 + 4.0 / 90, 1e-12);
  EXPECT_EQ(result.degreesOfFreedom, 1);

  // Too few deals for two cells: no verdict yet.
  observed = {};
  observed[0] = 3;
  result = CheckFairness(observed, exact);
  ASSERT_EQ(result.bins.size(), 1u);
  EXPECT_EQ(result.bins[0].label, "ANY HAND");
  EXPECT_FALSE(result.testable);
  EXPECT_EQ(result.pValue, 1.0);

  // A class the deck cannot deal fails outright.
  observed = {};
  observed[0] = 90;
  observed[1] = 9;
  observed[static_cast<std::size_t>(DealClass::five_of_a_kind)] = 1;
  result = CheckFairness(observed, exact);
  EXPECT_TRUE(result.testable);
  EXPECT_EQ(result.pValue, 0.0);
}

// The game's own deal (its deck and its generator, seeded for a repeatable run) passes the
// check at 99 % on every deck, and a deal that favours pairs does not.
TEST(ChiSquare, TheGamesDealsPassAndABiasedDealFails) {
  constexpr int kDeals = 200000;
  std::uint64_t seed = 20261224;
  for (const DeckKind deck : kDecks) {
    StdRandom random(seed++);
    const std::vector<int> full = BuildDeck(deck.isJoker, deck.isDeuce);
    std::array<std::int64_t, kDealClasses> observed{};
    std::vector<int> cards;
    for (int i = 0; i < kDeals; ++i) {
      cards = full;
      ++observed[static_cast<std::size_t>(ClassifyDeal(DealFirstHand(cards, random)))];
    }
    const FairnessResult result =
        CheckFairness(observed, ExactDealCounts(deck.isJoker, deck.isDeuce));
    EXPECT_TRUE(result.testable);
    EXPECT_GE(result.degreesOfFreedom, 6) << DeckName(deck);
    EXPECT_GT(result.pValue, 0.01) << DeckName(deck) << " chi-square " << result.statistic;
  }
  // One deal in twenty of those with nothing dealt again: far from fair at this many deals.
  StdRandom random(7);
  const std::vector<int> full = BuildDeck(0, false);
  std::array<std::int64_t, kDealClasses> observed{};
  std::vector<int> cards;
  for (int i = 0; i < kDeals; ++i) {
    cards = full;
    DealClass dealt = ClassifyDeal(DealFirstHand(cards, random));
    if (dealt == DealClass::nothing && random.Range(0, 20) == 0) {
      cards = full;
      dealt = ClassifyDeal(DealFirstHand(cards, random));
    }
    ++observed[static_cast<std::size_t>(dealt)];
  }
  EXPECT_LT(CheckFairness(observed, ExactDealCounts(0, false)).pValue, 0.01);
}

}  // namespace
}  // namespace cw::rules
