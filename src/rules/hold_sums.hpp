#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "rules/analyzer.hpp"
#include "rules/hand_table.hpp"

namespace cw::rules {

// Subset sums over the 32 subsets of a dealt hand turn into hold totals: the total of holding
// `m` is the alternating sum over the supersets of m within the hand.
template <class T>
void SupersetMobius(std::array<T, 32>& values) {
  for (unsigned bit = 1; bit < 32; bit <<= 1) {
    for (unsigned m = 0; m < 32; ++m) {
      if ((m & bit) == 0) values[m] -= values[m | bit];
    }
  }
}

// The hold of the positions in `mask`, with its totals over the draws from `cardsLeft` cards.
inline HoldValue MakeHoldValue(unsigned mask, std::int64_t totalFull, std::int64_t totalUnit,
                               int cardsLeft) {
  const int held = std::popcount(mask);
  return {mask, held, Choose(cardsLeft, 5 - held), totalFull, totalUnit};
}

}  // namespace cw::rules
