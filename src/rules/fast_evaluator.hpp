#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// What the fast evaluator needs of one card, in one word that is added over the hand: the key of
// its rank from bit 11 up, and below, the natural cards of each suit counted in base six (a wild
// card counts in no suit). A hand's word says both its ranks and whether its natural cards share
// one suit.
using CardKey = std::uint32_t;

// A hand's type depends only on its ranks (the joker and wild deuces being ranks of their own)
// and on whether its natural cards share one suit. The rank keys are chosen so that every
// multiset of five ranks a deck can deal has its own sum; the sums index a table holding the row
// for the hand unsuited and suited, filled once from the rule walk and packed: the sums are cut
// into blocks that are laid over one another wherever they agree, so the table is a few dozen
// kilobytes and stays in the near caches. A sum's two rows are two bytes side by side, the one
// to read picked by the suit counts, so a lookup ends in one load.
// The packing keeps a row in four bits, so a pay table may have up to 15 rows (the longest has
// 14).
class FastEvaluator {
 public:
  explicit FastEvaluator(const VariantFields& variant);
  FastEvaluator(std::span<const int> reward_type, int isJoker, bool isDeuce);

  static constexpr int kMaxCode = 414;
  // The bits of a key that count the suits.
  static constexpr CardKey kSuitCounts = (1u << 11) - 1;

  // The key of a card code; 0 for a code that is no card.
  static CardKey Key(int code) { return kCodeKeys[static_cast<std::size_t>(code)]; }

  // The key of the card at `deckIndex` of this variant's deck (BuildDeck's order).
  CardKey IndexKey(int deckIndex) const { return indexKeys_[static_cast<std::size_t>(deckIndex)]; }

  // The row of the pay table the hand makes, -1 for none: the same as CheckHand.
  int Row(const Hand& cards) const {
    return RowOfKey(Key(cards[0]) + Key(cards[1]) + Key(cards[2]) + Key(cards[3]) + Key(cards[4]));
  }

  // Five deck indexes (0..63) in one word, six bits each, in any order: the first two in bits
  // 0-11, the fifth in bits 12-17 and the third and fourth in bits 20-31, so that a pair at the
  // top is read with a shift alone.
  static constexpr std::uint32_t Pack(const std::array<int, 5>& indexes) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(indexes[i] & 63); };
    return at(0) | at(1) << 6 | at(4) << 12 | at(2) << 20 | at(3) << 26;
  }

  // The row of the hand of five distinct deck indexes packed by Pack: the keys of the first two
  // and of the next two cards come from a table of pairs, so a hand costs three key lookups.
  int RowOfPacked(std::uint32_t packed) const {
    return RowOfKey(pairKeys_[packed & 4095u] + indexKeys_[(packed >> 12) & 63u] +
                    pairKeys_[packed >> 20]);
  }

  // The row from the summed keys of five cards of the deck: the path of callers that walk the
  // deck's hands in deal order and add one card's key at a time.
  int RowOfKey(CardKey sum) const {
    const std::uint32_t rank = sum >> kSuitBits;
    const std::uint32_t at = displacement_[rank >> kBlockBits] + rank;
    return rows_[2 * at + kSuited[sum & kSuitCounts]];
  }

  std::size_t MemoryBytes() const;

 private:
  static constexpr unsigned kSuitBits = 11;
  static constexpr unsigned kBlockBits = 8;
  static const std::array<CardKey, kMaxCode + 1> kCodeKeys;
  // By the suit counts of a hand: 1 when its natural cards share one suit (or there are none),
  // which selects the suited row of a place, else 0.
  static const std::array<std::uint8_t, kSuitCounts + 1> kSuited;

  std::array<CardKey, 64> indexKeys_{};
  std::vector<CardKey> pairKeys_;  // by first index | second index << 6
  // Per block of rank sums, where it starts among the places, less the block's own first sum.
  std::vector<std::uint32_t> displacement_;
  // Two rows a place: unsuited, then suited.
  std::vector<std::int8_t> rows_;
};

}  // namespace cw::rules
