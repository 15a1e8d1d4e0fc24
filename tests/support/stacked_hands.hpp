// Chosen hands for the whole-game tests that stack a round's cards.
#pragma once

#include <vector>

#include "support/table_fixture.hpp"

namespace cw::test {

inline const rules::Hand kNothing{C(1, 2), C(2, 4), C(3, 7), C(4, 9), C(1, 13)};
inline const rules::Hand kTwoPair{C(1, 3), C(2, 3), C(3, 6), C(4, 6), C(1, 9)};
inline const rules::Hand kRoyal{C(3, 10), C(3, 11), C(3, 12), C(3, 13), C(3, 14)};
// A deal that pays nothing, so nothing is held by the game, and shares no card with the hands
// above, so every hand's draw can be stacked with any of them.
inline const rules::Hand kDealt{C(4, 3), C(1, 4), C(3, 2), C(4, 7), C(1, 11)};

inline void StackDeal(StackedRandom& stacked) {
  stacked.Want(std::vector<int>(kDealt.begin(), kDealt.end()));
}
// Each hand draws all five cards from its own copy of the deck, in order.
inline void StackDraw(StackedRandom& stacked, const std::vector<rules::Hand>& hands) {
  for (const rules::Hand& hand : hands) stacked.Want(std::vector<int>(hand.begin(), hand.end()));
}

}  // namespace cw::test
