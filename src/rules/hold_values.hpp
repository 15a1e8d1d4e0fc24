#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/analyzer.hpp"
#include "rules/fast_evaluator.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// The exact expected pays of the 32 holds of one dealt hand, for a trainer that asks hand after
// hand. Per variant it keeps only the pay sums over every final hand and over the final hands
// holding one card of each rank (the same for every suit); a dealt hand's subsets of two or more
// cards are completed card by card with the fast evaluator, and inclusion and exclusion over
// the discards gives each hold. The numbers equal Analyzer::Holds.
class HoldEvaluator {
 public:
  // Builds the per-variant sums on up to `threads` threads; 0 takes every core.
  explicit HoldEvaluator(const VariantFields& variant, int threads = 0);

  const VariantFields& variant() const { return variant_; }

  // All 32 holds of a dealt hand (five cards of this deck), indexed by position mask. False when
  // the codes are not five cards of the deck.
  [[nodiscard]] bool Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const;

  std::size_t MemoryBytes() const;

 private:
  friend class HoldEvaluatorBuild;
  static constexpr std::size_t kCounts = 16;  // no win, then up to 15 rows
  using Counts = std::array<std::uint32_t, kCounts>;
  struct Sums {
    std::int64_t full = 0;
    std::int64_t unit = 0;
  };
  // The deck and its keys; the sums come from the representatives' counts.
  struct DeckOnly {};
  HoldEvaluator(const VariantFields& variant, DeckOnly);
  // One card of each rank, standing for its suits (deck indexes).
  std::vector<int> Representatives() const;
  // The final hands holding `card`: those whose other four cards have the highest (among the
  // deck without `card`) at `highest`, added to `counts`.
  void CountHolding(int card, int highest, std::uint32_t* counts) const;
  void SetSums(const std::vector<int>& representatives, const std::vector<Counts>& counts);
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

// The same tables built a slice at a time, for a caller without threads that spreads the build
// over frames: each Step counts the final hands of one representative card and one highest other
// card (at most about twenty thousand hands).
class HoldEvaluatorBuild {
 public:
  explicit HoldEvaluatorBuild(const VariantFields& variant);

  // One slice; true once nothing is left.
  bool Step();
  bool Done() const { return task_ >= representatives_.size(); }
  // The finished tables (null before Done, or once taken).
  [[nodiscard]] std::unique_ptr<HoldEvaluator> Take();

 private:
  std::unique_ptr<HoldEvaluator> tables_;
  std::vector<int> representatives_;
  std::vector<HoldEvaluator::Counts> counts_;
  std::size_t task_ = 0;
  int highest_ = 3;
};

}  // namespace cw::rules
