#include "rules/hand_table.hpp"

#include <gtest/gtest.h>

namespace cw::rules {
namespace {

// Threads fill separate stretches of the table; together they must give the one-thread table,
// with no row left unset, on decks of 52, 53 and 54 cards.
TEST(HandTable, SameOnAnyThreadCount) {
  for (GAME game : {GAME::jacks_or_better, GAME::deuces_n_joker_poker, GAME::double_joker_poker}) {
    const VariantFields v = LoadVariant(game);
    const HandTable one(v, 1);
    for (int threads : {2, 5, 15}) {
      const HandTable many(v, threads);
      const std::int64_t hands = Choose(one.deckSize(), 5);
      std::int64_t differ = 0;
      for (std::int64_t i = 0; i < hands; ++i) differ += one.RowAt(i) != many.RowAt(i) ? 1 : 0;
      EXPECT_EQ(differ, 0) << GameName(game) << " on " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace cw::rules
