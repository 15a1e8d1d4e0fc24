#include "rules/hold_values.hpp"

#include <algorithm>
#include <bit>

#include "rules/hand_table.hpp"
#include "rules/hold_sums.hpp"

namespace cw::rules {
namespace {

// RowOfKeys gives -1 to 14, so row + 1 always fits.
constexpr std::size_t kCounts = 16;  // no win, then up to 15 rows

// Adds to counts[row + 1] every hand made of the partial keys and `Need` more cards taken from
// rest[0..n), each subset once (the last card chosen is the highest of the subset).
template <int Need>
void CountCompletions(const FastEvaluator& evaluator, CardKey key, const CardKey* rest, int n,
                      std::uint32_t* counts) {
  if constexpr (Need == 0) {
    ++counts[evaluator.RowOfKey(key) + 1];
  } else {
    for (int i = Need - 1; i < n; ++i) {
      CountCompletions<Need - 1>(evaluator, key + rest[i], rest, i, counts);
    }
  }
}

void Complete(const FastEvaluator& evaluator, CardKey key, int need, const CardKey* rest, int n,
              std::uint32_t* counts) {
  switch (need) {
    case 0:
      CountCompletions<0>(evaluator, key, rest, n, counts);
      break;
    case 1:
      CountCompletions<1>(evaluator, key, rest, n, counts);
      break;
    case 2:
      CountCompletions<2>(evaluator, key, rest, n, counts);
      break;
    case 3:
      CountCompletions<3>(evaluator, key, rest, n, counts);
      break;
    default:
      CountCompletions<4>(evaluator, key, rest, n, counts);
      break;
  }
}

}  // namespace

HoldEvaluator::HoldEvaluator(const VariantFields& variant, int /*threads*/)
    : variant_(variant), evaluator_(variant), deck_(BuildDeck(variant.isJoker, variant.isDeuce)) {
  for (int code : deck_) {
    keys_.push_back(FastEvaluator::Key(code));
    rankOf_.push_back(Rank(code));
  }
  // The sums over every final hand, and over those holding one given card, come from the
  // multisets of ranks rather than from the hands: a multiset's hands, suited or not, all make
  // the same row, and a suit relabelling (or swapping the two jokers) maps the hands holding one
  // card of a rank onto those holding another, so each card of the rank is in count * c / copies
  // of them, c being the multiset's cards of that rank.
  std::array<int, 15> copies{};  // by rank
  for (int rank : rankOf_) ++copies[static_cast<std::size_t>(rank)];
  std::array<int, 15> ranks{};  // the ranks of the deck, each once
  int kinds = 0;
  for (int rank = 0; rank < 15; ++rank) {
    if (copies[static_cast<std::size_t>(rank)] > 0) ranks[static_cast<std::size_t>(kinds++)] = rank;
  }
  std::array<int, 15> count{};  // the multiset being walked, by rank
  auto add = [&](std::int64_t hands, CardKey key) {
    if (hands == 0) return;
    const int row = evaluator_.RowOfKey(key);
    if (row < 0) return;
    const std::int64_t full = variant_.reward_full[static_cast<std::size_t>(row)];
    const std::int64_t unit = variant_.reward_unit[static_cast<std::size_t>(row)];
    all_.full += hands * full;
    all_.unit += hands * unit;
    for (int k = 0; k < kinds; ++k) {
      const auto rank = static_cast<std::size_t>(ranks[static_cast<std::size_t>(k)]);
      const std::int64_t holding = hands * count[rank] / copies[rank];
      one_[rank].full += holding * full;
      one_[rank].unit += holding * unit;
    }
  };
  auto visit = [&] {
    std::int64_t hands = 1;
    std::int64_t wildWays = 1;
    std::uint32_t rankKey = 0;
    int naturals = 0;
    bool distinct = true;
    for (int k = 0; k < kinds; ++k) {
      const int rank = ranks[static_cast<std::size_t>(k)];
      const int c = count[static_cast<std::size_t>(rank)];
      if (c == 0) continue;
      const std::int64_t ways = Choose(copies[static_cast<std::size_t>(rank)], c);
      hands *= ways;
      // The key of c cards of this rank, with no suit counts.
      const int code =
          rank <= kWildDeuceRank ? CardCode(rank == kJoker ? 0 : 1, rank) : CardCode(1, rank);
      rankKey +=
          static_cast<std::uint32_t>(c) * (FastEvaluator::Key(code) & ~FastEvaluator::kSuitCounts);
      if (rank <= kWildDeuceRank) {
        wildWays *= ways;
      } else {
        naturals += c;
        distinct = distinct && c == 1;
      }
    }
    // Natural cards of one suit: four suits, the wild cards as they come. The suit counts stand
    // for any one suit (1) and for two suits (1 + 6).
    const std::int64_t suited = naturals == 0 ? hands : distinct ? 4 * wildWays : 0;
    add(suited, rankKey | static_cast<std::uint32_t>(naturals));
    add(hands - suited, rankKey | 7u);
  };
  auto walk = [&](auto& self, int k, int left) -> void {
    if (k == kinds) {
      if (left == 0) visit();
      return;
    }
    const auto rank = static_cast<std::size_t>(ranks[static_cast<std::size_t>(k)]);
    const int most = std::min(left, copies[rank]);
    for (int c = 0; c <= most; ++c) {
      count[rank] = c;
      self(self, k + 1, left - c);
    }
    count[rank] = 0;
  };
  walk(walk, 0, 5);
}

// Row r is read from counts[r + 1]; counts[0] holds the hands that win nothing and is left out.
HoldEvaluator::Sums HoldEvaluator::Pays(const std::uint32_t* counts) const {
  Sums sums;
  for (std::size_t r = 0; r < variant_.reward_type.size(); ++r) {
    sums.full += static_cast<std::int64_t>(counts[r + 1]) * variant_.reward_full[r];
    sums.unit += static_cast<std::int64_t>(counts[r + 1]) * variant_.reward_unit[r];
  }
  return sums;
}

bool HoldEvaluator::PositionIndexes(const Hand& codes, std::array<int, 5>& indexes) const {
  return DeckPositions(deck_, codes, indexes);
}

bool HoldEvaluator::Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const {
  std::array<int, 5> indexes{};
  if (!PositionIndexes(dealt, indexes)) return false;
  const int n = static_cast<int>(deck_.size());
  std::array<std::int64_t, 32> full{};
  std::array<std::int64_t, 32> unit{};
  std::vector<CardKey> rest(static_cast<std::size_t>(n));
  for (unsigned m = 0; m < 32; ++m) {
    const int size = std::popcount(m);
    Sums sums;
    if (size == 0) {
      sums = all_;
    } else if (size == 1) {
      const int card = indexes[static_cast<std::size_t>(std::countr_zero(m))];
      sums = one_[static_cast<std::size_t>(rankOf_[static_cast<std::size_t>(card)])];
    } else {
      // Every final hand holding these cards: the others come from the rest of the deck.
      CardKey key = 0;
      for (int p = 0; p < 5; ++p) {
        if ((m >> p) & 1u)
          key += keys_[static_cast<std::size_t>(indexes[static_cast<std::size_t>(p)])];
      }
      int left = 0;
      for (int i = 0; i < n; ++i) {
        bool held = false;
        for (int p = 0; p < 5; ++p) {
          held = held || (((m >> p) & 1u) != 0 && indexes[static_cast<std::size_t>(p)] == i);
        }
        if (!held) rest[static_cast<std::size_t>(left++)] = keys_[static_cast<std::size_t>(i)];
      }
      std::array<std::uint32_t, kCounts> counts{};
      Complete(evaluator_, key, 5 - size, rest.data(), left, counts.data());
      sums = Pays(counts.data());
    }
    full[m] = sums.full;
    unit[m] = sums.unit;
  }
  SupersetMobius(full);
  SupersetMobius(unit);
  for (unsigned m = 0; m < 32; ++m) {
    holds[m] = MakeHoldValue(m, full[m], unit[m], n - 5);
  }
  return true;
}

// Counts capacity and not size, as that is what the vectors have reserved.
std::size_t HoldEvaluator::MemoryBytes() const {
  return sizeof(*this) + evaluator_.MemoryBytes() + deck_.capacity() * sizeof(int) +
         keys_.capacity() * sizeof(CardKey) + rankOf_.capacity() * sizeof(int);
}

}  // namespace cw::rules
