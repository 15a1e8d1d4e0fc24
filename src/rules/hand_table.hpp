#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// Binomial coefficients for decks of up to 54 cards and subsets of up to 5; in the header so the
// analyzer's inner loops inline it.
inline constexpr int kMaxDeck = 54;

namespace detail {
struct Binomials {
  std::array<std::array<std::int64_t, 6>, kMaxDeck + 1> value{};
  constexpr Binomials() {
    for (std::size_t n = 0; n <= kMaxDeck; ++n) {
      value[n][0] = 1;
      for (std::size_t k = 1; k <= 5; ++k) {
        value[n][k] = n == 0 ? 0 : value[n - 1][k - 1] + value[n - 1][k];
      }
    }
  }
};
inline constexpr Binomials kBinomials;
}  // namespace detail

constexpr std::int64_t Choose(int n, int k) {
  if (n < 0 || k < 0 || k > 5 || n > kMaxDeck) return 0;
  return detail::kBinomials.value[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

// Colexicographic rank of a subset given as ascending deck indexes: sum of C(index_i, i + 1).
// Subsets of one size get the numbers 0 .. C(n, size) - 1 with no gaps.
template <std::size_t K>
std::int64_t SubsetIndex(const std::array<int, K>& ascending) {
  std::int64_t index = 0;
  for (std::size_t i = 0; i < K; ++i) index += Choose(ascending[i], static_cast<int>(i) + 1);
  return index;
}

// The row of every 5-card hand of a variant's deck, filled once from CheckHand. Cards are deck
// indexes (the order BuildDeck gives), so the two jokers of a two-joker deck are distinct.
class HandTable {
 public:
  // Filled on up to `threads` threads.
  explicit HandTable(const VariantFields& variant, int threads = 1);

  const std::vector<int>& deck() const { return deck_; }
  int deckSize() const { return static_cast<int>(deck_.size()); }

  int RowAt(std::int64_t subsetIndex) const { return rows_[static_cast<std::size_t>(subsetIndex)]; }
  int RowOfIndexes(const std::array<int, 5>& ascending) const {
    return RowAt(SubsetIndex(ascending));
  }

  // The deck indexes of five card codes of this deck, ascending; jokers take the joker indexes in
  // turn. False when a code is not in the deck or is there fewer times than the hand holds it.
  bool Indexes(const Hand& codes, std::array<int, 5>& ascending) const;

  // The same, position by position: the deck index of each card of `codes`, in its order.
  bool PositionIndexes(const Hand& codes, std::array<int, 5>& indexes) const;

  // The row of a hand given by its codes, in any order; -1 also for codes not of this deck.
  int Row(const Hand& codes) const;

 private:
  std::vector<int> deck_;
  std::vector<std::int8_t> rows_;
};

}  // namespace cw::rules
