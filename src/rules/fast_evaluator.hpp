#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// What the fast evaluator needs of one card: a rank key, added over the hand, and a suit mask,
// and-ed over the hand. Wild cards match every suit.
struct CardKey {
  std::uint32_t rank = 0;
  std::uint32_t suit = 0;
};

// A hand's type depends only on its ranks (the joker and wild deuces being ranks of their own)
// and on whether its natural cards share one suit. The rank keys are chosen so that every
// multiset of five ranks a deck can deal has its own sum, so the sum indexes a table holding the
// row for the hand unsuited and suited, filled once from the rule walk. A row takes four bits,
// so a pay table may have up to 15 rows (the longest has 14).
class FastEvaluator {
 public:
  explicit FastEvaluator(const VariantFields& variant);
  FastEvaluator(std::span<const int> reward_type, int isJoker, bool isDeuce);

  static constexpr int kMaxCode = 414;

  static CardKey Key(int code) { return kCodeKeys[static_cast<std::size_t>(code)]; }

  // The row of the pay table the hand makes, -1 for none: the same as CheckHand.
  int Row(const Hand& cards) const {
    const CardKey a = Key(cards[0]);
    const CardKey b = Key(cards[1]);
    const CardKey c = Key(cards[2]);
    const CardKey d = Key(cards[3]);
    const CardKey e = Key(cards[4]);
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
  static const std::array<CardKey, kMaxCode + 1> kCodeKeys;

  // Low half: one more than the row unsuited; high half: suited.
  std::vector<std::uint8_t> table_;
};

}  // namespace cw::rules
