#include "rules/analyzer.hpp"

#include <gtest/gtest.h>

#include <bit>

#include "rules/evaluator.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::SeededRandom;

// Every draw of a hold, evaluated by the rule walk: pay totals and rows.
struct Enumerated {
  std::int64_t draws = 0;
  std::int64_t totalFull = 0;
  std::int64_t totalUnit = 0;
  std::vector<std::int64_t> rows;
};

Enumerated EnumerateDraws(const VariantFields& v, const Hand& dealt, unsigned mask) {
  // The cards left after the deal; jokers stay distinct cards of the same code.
  std::vector<int> left = BuildDeck(v.isJoker, v.isDeuce);
  for (int card : dealt) left.erase(std::find(left.begin(), left.end(), card));
  Enumerated e;
  e.rows.assign(v.reward_type.size() + 1, 0);
  Hand final{};
  int held = 0;
  for (int p = 0; p < 5; ++p) {
    if ((mask >> p) & 1u)
      final[static_cast<std::size_t>(held++)] = dealt[static_cast<std::size_t>(p)];
  }
  const int need = 5 - held;
  const int n = static_cast<int>(left.size());
  std::array<int, 5> pick{};
  for (int i = 0; i < need; ++i) pick[static_cast<std::size_t>(i)] = i;
  while (true) {
    for (int i = 0; i < need; ++i) {
      final[static_cast<std::size_t>(held + i)] =
          left[static_cast<std::size_t>(pick[static_cast<std::size_t>(i)])];
    }
    const int row = CheckHand(final, v.reward_type);
    ++e.draws;
    ++e.rows[row < 0 ? v.reward_type.size() : static_cast<std::size_t>(row)];
    if (row >= 0) {
      e.totalFull += v.reward_full[static_cast<std::size_t>(row)];
      e.totalUnit += v.reward_unit[static_cast<std::size_t>(row)];
    }
    int i = need - 1;
    while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - need + i) --i;
    if (i < 0) break;
    ++pick[static_cast<std::size_t>(i)];
    for (int k = i + 1; k < need; ++k) {
      pick[static_cast<std::size_t>(k)] = pick[static_cast<std::size_t>(k - 1)] + 1;
    }
  }
  return e;
}

void ExpectHoldsMatchEnumeration(const Analyzer& analyzer, const Hand& dealt, int fewestHeld) {
  const VariantFields& v = analyzer.variant();
  std::array<HoldValue, 32> holds{};
  ASSERT_TRUE(analyzer.Holds(dealt, holds)) << ::testing::PrintToString(dealt);
  for (unsigned mask = 0; mask < 32; ++mask) {
    if (std::popcount(mask) < fewestHeld) continue;
    const Enumerated e = EnumerateDraws(v, dealt, mask);
    const HoldValue& h = holds[mask];
    SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(dealt) << " mask " << mask);
    EXPECT_EQ(h.mask, mask);
    EXPECT_EQ(h.draws, e.draws);
    EXPECT_EQ(h.totalFull, e.totalFull);
    EXPECT_EQ(h.totalUnit, e.totalUnit);
    std::vector<std::int64_t> rows;
    ASSERT_TRUE(analyzer.RowCounts(dealt, mask, rows));
    EXPECT_EQ(rows, e.rows);
  }
}

class EveryVariant : public ::testing::TestWithParam<int> {};

// Holds of two or more cards of a few dealt hands, against enumerating every draw.
TEST_P(EveryVariant, HoldValuesEqualEveryDrawEnumerated) {
  const auto game = static_cast<GAME>(GetParam());
  const Analyzer analyzer(LoadVariant(game));
  SeededRandom random(static_cast<unsigned>(GetParam()) + 17);
  for (int deal = 0; deal < 3; ++deal) {
    std::vector<int> deck = analyzer.table().deck();
    ExpectHoldsMatchEnumeration(analyzer, DealFirstHand(deck, random), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryVariant, ::testing::Range(0, GAMES),
                         [](const ::testing::TestParamInfo<int>& game) {
                           return std::string(GameName(static_cast<GAME>(game.param)));
                         });

// Holding one card or none draws four or five: enumerated on a deck with a joker and wild deuces
// and on the plain deck.
TEST(Analyzer, SmallHoldsEqualEveryDrawEnumerated) {
  const Analyzer wild(LoadVariant(GAME::deuces_n_joker_poker));
  ExpectHoldsMatchEnumeration(wild, Hand{0, 101, 305, 313, 414}, 0);
  const Analyzer plain(LoadVariant(GAME::jacks_or_better));
  ExpectHoldsMatchEnumeration(plain, Hand{211, 110, 305, 407, 103}, 0);
}

TEST(Analyzer, DealtRoyalIsHeldWhole) {
  const Analyzer analyzer(LoadVariant(GAME::jacks_or_better));
  std::array<HoldValue, 32> holds{};
  ASSERT_TRUE(analyzer.Holds(Hand{313, 310, 314, 312, 311}, holds));
  const HoldValue best = Analyzer::Best(holds, PayScale::maxBet);
  EXPECT_EQ(best.mask, 31u);
  EXPECT_DOUBLE_EQ(best.PerCredit(PayScale::maxBet), 800.0);
  EXPECT_DOUBLE_EQ(best.PerCredit(PayScale::oneCredit), 250.0);
  EXPECT_FALSE(analyzer.Holds(Hand{313, 313, 314, 312, 311}, holds));
  EXPECT_FALSE(analyzer.Holds(Hand{0, 310, 314, 312, 311}, holds));
}

TEST(Analyzer, TiesGoToFewerCardsThenLowerPositions) {
  std::array<HoldValue, 32> holds{};
  for (unsigned m = 0; m < 32; ++m) {
    holds[m] = {m, std::popcount(m), 1, 0, 0};
  }
  // Equal value per draw across different draw counts.
  holds[0b00110] = {0b00110, 2, 1081, 2162, 2162};
  holds[0b01001] = {0b01001, 2, 1081, 2162, 2162};
  holds[0b10000] = {0b10000, 1, 16215, 32430, 32430};
  EXPECT_EQ(Analyzer::Best(holds, PayScale::maxBet).mask, 0b10000u);
  holds[0b10000].totalFull = 32429;
  EXPECT_EQ(Analyzer::Best(holds, PayScale::maxBet).mask, 0b01001u);
  EXPECT_EQ(Analyzer::Best(holds, PayScale::oneCredit).mask, 0b10000u);
}

// Published figures: full-pay deuces wild returns 100.7620% at the maximum bet, and jacks or
// better with a full house paying 9 returns 99.5439%; neither depends on the number of threads.
TEST(Analyzer, ReturnsMatchPublishedFiguresOnAnyThreadCount) {
  const Analyzer deuces(LoadVariant(GAME::deuces_wild));
  const VariantReturn one = deuces.Return(1);
  EXPECT_NEAR(one.maxBet.perCredit, 1.007620, 0.5e-6);
  const VariantReturn three = deuces.Return(3);
  EXPECT_EQ(one.maxBet.perCredit, three.maxBet.perCredit);
  EXPECT_EQ(one.oneCredit.perCredit, three.oneCredit.perCredit);
  EXPECT_EQ(one.maxBet.rowFrequency, three.maxBet.rowFrequency);

  VariantFields nineSix = LoadVariant(GAME::jacks_or_better);
  nineSix.reward_unit[3] = 9;
  nineSix.reward_full[3] = 45;
  const VariantReturn jacks = Analyzer(nineSix).Return(2);
  EXPECT_NEAR(jacks.maxBet.perCredit, 0.995439, 0.5e-6);
  EXPECT_EQ(jacks.dealtClasses, 134459);
  // Royal flushes come about once in 40,000 hands under perfect play.
  EXPECT_NEAR(1.0 / jacks.maxBet.rowFrequency[0], 40391.0, 20.0);
  double total = 0;
  for (double f : jacks.maxBet.rowFrequency) total += f;
  EXPECT_NEAR(total, 1.0, 1e-12);
}

}  // namespace
}  // namespace cw::rules
