#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/card.hpp"

namespace cw::rules {

// True when `a` and `b` have the same length and equal values position by position.
bool SequentialEqual(std::span<const int> a, std::span<const int> b);

// True when `a` matches the pattern `b` value for value, each value of `b` that `a` lacks being
// made up by one value of `a` that is listed in `wild`. Same result as pairing off equal values
// one by one and checking that every unpaired value of `a` is wild; allocates nothing.
bool ArrayEqual(std::span<const int> a, std::span<const int> b, std::span<const int> wild);

// The views of one hand that every hand rule reads, built in a few dozen operations.
struct HandViews {
  std::array<int, 5> ranks{};            // by position
  std::array<std::uint8_t, 15> count{};  // cards per rank 0..14
  std::array<int, 5> groupRank{};        // rank groups in order of first position
  int groups = 0;
  unsigned rankSet = 0;       // bit r set when some card has rank r
  unsigned dupSet = 0;        // bit r set when two or more cards have rank r
  unsigned naturalSuits = 0;  // bit s set when a card that is not wild has suit s
  int wild = 0;               // cards of rank 0 or 1

  bool Suited() const { return naturalSuits != 0 && (naturalSuits & (naturalSuits - 1)) == 0; }
  std::array<int, 5> SortedRanks() const;
};

HandViews BuildViews(const Hand& cards);

// Whether a hand makes hand type `t` (0..42; any other value never holds). The counting rules
// name a hand rightly only below the rows that every pay table puts above them.
bool MakesType(const HandViews& views, int t);

// The first row of `reward_type`, from the top, whose hand type the hand makes; -1 for none.
int CheckHand(const Hand& cards, std::span<const int> reward_type);

}  // namespace cw::rules
