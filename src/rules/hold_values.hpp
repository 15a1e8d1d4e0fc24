#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/analyzer.hpp"
#include "rules/fast_evaluator.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// The exact expected pays of the 32 holds of one dealt hand, for a trainer that asks hand after
// hand. Per variant it keeps only the pay sums over every final hand and over the final hands
// holding one card of each rank (the same for every suit), counted over the multisets of ranks;
// a dealt hand's subsets of two or more cards are completed card by card with the fast
// evaluator, and inclusion and exclusion over the discards gives each hold. The numbers equal
// Analyzer::Holds.
class HoldEvaluator {
 public:
  // Builds the per-variant sums, in well under a millisecond on one thread; `threads` is kept for
  // the callers that still say how many they allow.
  explicit HoldEvaluator(const VariantFields& variant, int threads = 0);

  const VariantFields& variant() const { return variant_; }

  // All 32 holds of a dealt hand (five cards of this deck), indexed by position mask. False when
  // the codes are not five cards of the deck.
  [[nodiscard]] bool Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const;

  std::size_t MemoryBytes() const;

 private:
  struct Sums {
    std::int64_t full = 0;
    std::int64_t unit = 0;
  };
  Sums Pays(const std::uint32_t* counts) const;
  [[nodiscard]] bool PositionIndexes(const Hand& codes, std::array<int, 5>& indexes) const;

  VariantFields variant_;
  FastEvaluator evaluator_;
  std::vector<int> deck_;
  std::vector<CardKey> keys_;
  std::vector<int> rankOf_;  // per deck index: the rank whose sums serve the card
  Sums all_;
  std::array<Sums, 15> one_{};  // by rank
};

}  // namespace cw::rules
