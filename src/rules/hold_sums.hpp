#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rules/analyzer.hpp"
#include "rules/hand_table.hpp"

namespace cw::rules {

// Subset sums over the 32 subsets of a dealt hand turn into hold totals: the total of holding
// `m` is the alternating sum over the supersets of m within the hand.
// Written as runs of masks without the bit, so the compiler turns it into straight vector code.
template <class T>
void SupersetMobius(std::array<T, 32>& values) {
  for (std::size_t bit = 1; bit < 32; bit <<= 1) {
    for (std::size_t base = 0; base < 32; base += 2 * bit) {
      for (std::size_t m = base; m < base + bit; ++m) values[m] -= values[m + bit];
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
