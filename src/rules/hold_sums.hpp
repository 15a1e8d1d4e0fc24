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
// Written as runs of masks without the bit, one run length at a time, so the compiler turns it
// into straight vector code.
template <std::size_t Bit, class T>
void SupersetMobiusStep(std::array<T, 32>& values) {
  for (std::size_t base = 0; base < 32; base += 2 * Bit) {
    for (std::size_t m = base; m < base + Bit; ++m) values[m] -= values[m + Bit];
  }
}

template <class T>
void SupersetMobius(std::array<T, 32>& values) {
  SupersetMobiusStep<1>(values);
  SupersetMobiusStep<2>(values);
  SupersetMobiusStep<4>(values);
  SupersetMobiusStep<8>(values);
  SupersetMobiusStep<16>(values);
}

// The hold of the positions in `mask`, with its totals over the draws from `cardsLeft` cards.
inline HoldValue MakeHoldValue(unsigned mask, std::int64_t totalFull, std::int64_t totalUnit,
                               int cardsLeft) {
  const int held = std::popcount(mask);
  return {mask, held, Choose(cardsLeft, 5 - held), totalFull, totalUnit};
}

}  // namespace cw::rules
