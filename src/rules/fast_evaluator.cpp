#include "rules/fast_evaluator.hpp"

#include <algorithm>

#include "rules/evaluator.hpp"

namespace cw::rules {
namespace {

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

constexpr std::array<CardKey, FastEvaluator::kMaxCode + 1> MakeCodeKeys() {
  std::array<CardKey, FastEvaluator::kMaxCode + 1> keys{};
  keys[kJoker] = {kSlotKeys[kJokerSlot], 0xFFu};
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = kWildDeuceRank; rank <= kAce; ++rank) {
      const bool wild = rank == kWildDeuceRank;
      keys[static_cast<std::size_t>(CardCode(suit, rank))] = {
          kSlotKeys[static_cast<std::size_t>(SlotOf(rank))], wild ? 0xFFu : 1u << suit};
    }
  }
  return keys;
}

}  // namespace

const std::array<CardKey, FastEvaluator::kMaxCode + 1> FastEvaluator::kCodeKeys = MakeCodeKeys();

FastEvaluator::FastEvaluator(const VariantFields& variant)
    : FastEvaluator(variant.reward_type, variant.isJoker, variant.isDeuce) {}

FastEvaluator::FastEvaluator(std::span<const int> reward_type, int isJoker, bool isDeuce) {
  std::array<int, kSlots> limit{};
  limit.fill(4);
  limit[kJokerSlot] = std::clamp(isJoker, 0, 2);
  std::uint32_t largest = 0;
  {
    // The largest sum: the highest keys taken as often as allowed.
    int left = 5;
    for (int slot = kSlots - 1; slot >= 0 && left > 0; --slot) {
      const int take = std::min(left, limit[static_cast<std::size_t>(slot)]);
      largest += static_cast<std::uint32_t>(take) * kSlotKeys[static_cast<std::size_t>(slot)];
      left -= take;
    }
  }
  table_.assign(largest + 1, 0);

  // Every multiset of five slots the deck allows, through a representative hand of each.
  std::array<int, kSlots> count{};
  auto fill = [&] {
    Hand unsuited{};
    Hand suited{};
    std::uint32_t sum = 0;
    int naturals = 0;
    bool distinct = true;
    std::size_t n = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      const int c = count[static_cast<std::size_t>(slot)];
      sum += static_cast<std::uint32_t>(c) * kSlotKeys[static_cast<std::size_t>(slot)];
      const int rank = slot == kJokerSlot ? kJoker
                       : slot == 0        ? (isDeuce ? kWildDeuceRank : 2)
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
    if (slot == kSlots) {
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

}  // namespace cw::rules
