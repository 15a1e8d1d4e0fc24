#pragma once

#include <array>
#include <span>

#include "rules/card.hpp"

namespace cw::rules {

// Card positions to hold, in holding order; at most five, each at most once.
class HoldList {
 public:
  void Add(int position) {
    for (int i = 0; i < size_; ++i) {
      if (positions_[static_cast<std::size_t>(i)] == position) return;
    }
    positions_[static_cast<std::size_t>(size_++)] = position;
  }
  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](int i) const { return positions_[static_cast<std::size_t>(i)]; }
  const int* begin() const { return positions_.data(); }
  const int* end() const { return positions_.data() + size_; }

 private:
  std::array<int, 5> positions_{};
  int size_ = 0;
};

// The positions that make the paying hand of row `j` (a row CheckHand returned for these cards),
// chosen by the row's hand type alone. Empty for a type the strategy does not cover or a hand
// that lacks the group its type implies.
HoldList CheckCardsToHold(const Hand& cards, std::span<const int> reward_type, int j);

// The cards that make the paying hand of row `j`, bit p for position p: the group the row's type
// names, and all five where the kicker is part of the hand ("FOUR ACES PLUS 2-4") or the type
// names no group. Zero for a row outside the table.
unsigned WinningCards(const Hand& cards, std::span<const int> reward_type, int j);

}  // namespace cw::rules
