// Every 5-card hand of every deck, through the evaluator and the auto-hold of every variant that
// plays that deck. One pass per deck serves all its variants.
#include <gtest/gtest.h>

#include <set>

#include "rules/auto_hold.hpp"
#include "rules/evaluator.hpp"
#include "rules/fast_evaluator.hpp"
#include "rules/hand_table.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::ForEveryHandIndexed;

// How many cards the hold of a paying hand keeps, by hand type; -1 when it depends on the hand.
int CardsHeld(int type, const Hand& cards) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 23:
    case 24:
    case 26:
    case 35:
    case 36:
    case 37:
      return 5;
    case 18: {
      int high = 0;
      for (int card : cards) high += Rank(card) > 10 ? 1 : 0;
      return high;
    }
    case 38:
      return 3;
    case 40:
    case 41:
    case 42: {
      const bool wild = std::any_of(cards.begin(), cards.end(), IsWild);
      return wild ? -1 : 2;
    }
    default:
      return 4;  // every four of a kind, and two pair
  }
}

class EveryHand : public ::testing::TestWithParam<int> {};

TEST_P(EveryHand, EvaluatorAndHoldAcceptEveryHand) {
  const auto game = static_cast<GAME>(GetParam());
  const VariantFields v = LoadVariant(game);
  const HandTable table(v);
  const FastEvaluator fast(v);
  std::vector<long long> counts(v.reward_type.size() + 1, 0);  // per row, no win last
  long long hands = 0;
  bool failed = false;
  ForEveryHandIndexed(table.deck(), [&](const Hand& cards, const std::array<int, 5>& indexes) {
    ++hands;
    if (failed) return;
    const int row = CheckHand(cards, v.reward_type);
    if (row < -1 || row >= static_cast<int>(v.reward_type.size())) {
      ADD_FAILURE() << "row " << row << " out of range";
      failed = true;
      return;
    }
    if (fast.Row(cards) != row) {
      ADD_FAILURE() << "fast evaluator gives " << fast.Row(cards) << " for "
                    << ::testing::PrintToString(cards) << ", rules " << row;
      failed = true;
      return;
    }
    // From the deck indexes too, in an order that turns with the hand's number.
    std::array<int, 5> turned{};
    for (std::size_t i = 0; i < 5; ++i) turned[i] = indexes[(i + hands) % 5];
    if (fast.RowOfPacked(FastEvaluator::Pack(turned)) != row) {
      ADD_FAILURE() << "fast evaluator from deck indexes gives "
                    << fast.RowOfPacked(FastEvaluator::Pack(turned)) << " for "
                    << ::testing::PrintToString(cards) << ", rules " << row;
      failed = true;
      return;
    }
    // The lookup table (filled in its own order) against the rule walk; now and then also
    // looked up by codes in another card order.
    const Hand reversed{cards[4], cards[3], cards[2], cards[1], cards[0]};
    if (table.RowOfIndexes(indexes) != row || (hands % 61 == 0 && table.Row(reversed) != row)) {
      ADD_FAILURE() << "table gives " << table.RowOfIndexes(indexes) << " for "
                    << ::testing::PrintToString(cards) << ", rules " << row;
      failed = true;
      return;
    }
    ++counts[row < 0 ? v.reward_type.size() : static_cast<std::size_t>(row)];
    if (row < 0) return;
    const int type = v.reward_type[static_cast<std::size_t>(row)];
    const HoldList hold = CheckCardsToHold(cards, v.reward_type, row);
    unsigned seen = 0;
    for (int position : hold) {
      if (position < 0 || position > 4 || (seen & (1u << position)) != 0) failed = true;
      seen |= 1u << position;
    }
    const int expected = CardsHeld(type, cards);
    if (hold.empty() || (expected >= 0 && hold.size() != expected)) failed = true;
    if (failed) {
      ADD_FAILURE() << "type " << type << " hand " << ::testing::PrintToString(cards) << " held "
                    << hold.size();
    }
  });
  ASSERT_FALSE(failed);
  const long long n = 52 + v.isJoker;
  EXPECT_EQ(hands, n * (n - 1) * (n - 2) * (n - 3) * (n - 4) / 120);
  for (std::size_t row = 0; row < v.reward_type.size(); ++row) {
    EXPECT_GT(counts[row], 0) << "row " << row << " never occurs";
  }
  if (game == GAME::jacks_or_better) {
    EXPECT_EQ(counts, (std::vector<long long>{4, 36, 624, 3744, 5108, 10200, 54912, 123552, 337920,
                                              2062860}));
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryHand, ::testing::Range(0, GAMES),
                         [](const ::testing::TestParamInfo<int>& game) {
                           return std::string(GameName(static_cast<GAME>(game.param)));
                         });

}  // namespace
}  // namespace cw::rules
