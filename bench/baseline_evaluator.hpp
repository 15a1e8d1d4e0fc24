#pragma once
// The table-driven evaluator as it stood before the deck-index keys and the packed table, kept
// whole so the evaluator benchmark measures the new one against it in the same run.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/card.hpp"
#include "rules/evaluator.hpp"
#include "rules/variants.hpp"

namespace cw::bench {

using rules::CardCode;
using rules::CheckHand;
using rules::Hand;
using rules::kAce;
using rules::kJoker;
using rules::kWildDeuceRank;
using rules::VariantFields;

// What the fast evaluator needs of one card: a rank key, added over the hand, and a suit mask,
// and-ed over the hand. Wild cards match every suit.
struct BaselineKey {
  std::uint32_t rank = 0;
  std::uint32_t suit = 0;
};

// A hand's type depends only on its ranks (the joker and wild deuces being ranks of their own)
// and on whether its natural cards share one suit. The rank keys are chosen so that every
// multiset of five ranks a deck can deal has its own sum, so the sum indexes a table holding the
// row for the hand unsuited and suited, filled once from the rule walk. A row takes four bits,
// so a pay table may have up to 15 rows (the longest has 14).
class BaselineEvaluator {
 public:
  explicit BaselineEvaluator(const VariantFields& variant);
  BaselineEvaluator(std::span<const int> reward_type, int isJoker, bool isDeuce);

  static constexpr int kMaxCode = 414;

  static BaselineKey Key(int code) { return kCodeKeys[static_cast<std::size_t>(code)]; }

  // The row of the pay table the hand makes, -1 for none: the same as CheckHand.
  int Row(const Hand& cards) const {
    const BaselineKey a = Key(cards[0]);
    const BaselineKey b = Key(cards[1]);
    const BaselineKey c = Key(cards[2]);
    const BaselineKey d = Key(cards[3]);
    const BaselineKey e = Key(cards[4]);
    return RowOfKeys(a.rank + b.rank + c.rank + d.rank + e.rank,
                     a.suit & b.suit & c.suit & d.suit & e.suit);
  }

  // The row from the summed rank keys and the and-ed suit masks of five cards of the deck.
  int RowOfKeys(std::uint32_t rankSum, std::uint32_t suitAnd) const {
    const unsigned shift = (suitAnd & kNaturalSuits) != 0 ? 4u : 0u;
    return static_cast<int>((table_[rankSum] >> shift) & 15u) - 1;
  }

  std::size_t MemoryBytes() const { return table_.capacity(); }

 private:
  static constexpr std::uint32_t kNaturalSuits = 0x1Eu;
  static const std::array<BaselineKey, kMaxCode + 1> kCodeKeys;

  // Low half: one more than the row unsuited; high half: suited.
  std::vector<std::uint8_t> table_;
};

namespace baseline_detail {

// Ranks go to 14 slots: the deuce (wild or not, a deck has one kind), 3..A, the joker.
constexpr int kSlots = 14;
constexpr int kJokerSlot = 13;

// Found by a greedy search: each key is the least value keeping apart every multiset of five
// slots with at most four cards a slot and two jokers.
constexpr std::array<std::uint32_t, kSlots> kSlotKeys{
    0, 1, 5, 22, 94, 312, 992, 2422, 5624, 12522, 19998, 43258, 79415, 148432};

constexpr int SlotOf(int rank) {
  if (rank == kJoker) return kJokerSlot;
  if (rank <= 2) return 0;
  return rank - 2;
}

constexpr std::array<BaselineKey, BaselineEvaluator::kMaxCode + 1> MakeCodeKeys() {
  std::array<BaselineKey, BaselineEvaluator::kMaxCode + 1> keys{};
  keys[kJoker] = {baseline_detail::kSlotKeys[kJokerSlot], 0xFFu};
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = kWildDeuceRank; rank <= kAce; ++rank) {
      const bool wild = rank == kWildDeuceRank;
      keys[static_cast<std::size_t>(CardCode(suit, rank))] = {
          baseline_detail::kSlotKeys[static_cast<std::size_t>(SlotOf(rank))],
          wild ? 0xFFu : 1u << suit};
    }
  }
  return keys;
}

}  // namespace baseline_detail

inline const std::array<BaselineKey, BaselineEvaluator::kMaxCode + 1> BaselineEvaluator::kCodeKeys =
    baseline_detail::MakeCodeKeys();

inline BaselineEvaluator::BaselineEvaluator(const VariantFields& variant)
    : BaselineEvaluator(variant.reward_type, variant.isJoker, variant.isDeuce) {}

inline BaselineEvaluator::BaselineEvaluator(std::span<const int> reward_type, int isJoker,
                                            bool isDeuce) {
  std::array<int, baseline_detail::kSlots> limit{};
  limit.fill(4);
  limit[baseline_detail::kJokerSlot] = std::clamp(isJoker, 0, 2);
  std::uint32_t largest = 0;
  {
    // The largest sum: the highest keys taken as often as allowed.
    int left = 5;
    for (int slot = baseline_detail::kSlots - 1; slot >= 0 && left > 0; --slot) {
      const int take = std::min(left, limit[static_cast<std::size_t>(slot)]);
      largest += static_cast<std::uint32_t>(take) *
                 baseline_detail::kSlotKeys[static_cast<std::size_t>(slot)];
      left -= take;
    }
  }
  table_.assign(largest + 1, 0);

  // Every multiset of five slots the deck allows, through a representative hand of each.
  std::array<int, baseline_detail::kSlots> count{};
  auto fill = [&] {
    Hand unsuited{};
    Hand suited{};
    std::uint32_t sum = 0;
    int naturals = 0;
    bool distinct = true;
    std::size_t n = 0;
    for (int slot = 0; slot < baseline_detail::kSlots; ++slot) {
      const int c = count[static_cast<std::size_t>(slot)];
      sum += static_cast<std::uint32_t>(c) *
             baseline_detail::kSlotKeys[static_cast<std::size_t>(slot)];
      const int rank = slot == baseline_detail::kJokerSlot ? kJoker
                       : slot == 0                         ? (isDeuce ? kWildDeuceRank : 2)
                                                           : slot + 2;
      const bool wild = rank <= kWildDeuceRank;
      if (!wild && c > 1) distinct = false;
      for (int k = 0; k < c; ++k, ++n) {
        if (rank == kJoker) {
          unsuited[n] = suited[n] = kJoker;
        } else if (wild) {
          unsuited[n] = suited[n] = CardCode(k + 1, rank);
        } else {
          // Copies of a rank take suits 1, 2...; single ranks alternate so the hand mixes suits.
          unsuited[n] = CardCode(c > 1 ? k + 1 : 1 + naturals % 2, rank);
          suited[n] = CardCode(1, rank);
          ++naturals;
        }
      }
    }
    const int plain = CheckHand(unsuited, reward_type);
    // With fewer than two natural cards the hand always counts as one suit.
    const int flush = distinct ? CheckHand(suited, reward_type) : plain;
    const int low = naturals < 2 ? flush : plain;
    table_[sum] = static_cast<std::uint8_t>((low + 1) | ((flush + 1) << 4));
  };
  auto walk = [&](auto& self, int slot, int left) -> void {
    if (slot == baseline_detail::kSlots) {
      if (left == 0) fill();
      return;
    }
    const int most = std::min(left, limit[static_cast<std::size_t>(slot)]);
    for (int c = 0; c <= most; ++c) {
      count[static_cast<std::size_t>(slot)] = c;
      self(self, slot + 1, left - c);
    }
    count[static_cast<std::size_t>(slot)] = 0;
  };
  walk(walk, 0, 5);
}

}  // namespace cw::bench
