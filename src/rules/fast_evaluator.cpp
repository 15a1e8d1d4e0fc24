#include "rules/fast_evaluator.hpp"

#include <algorithm>
#include <bit>

#include "rules/evaluator.hpp"

namespace cw::rules {
namespace {

// Ranks go to 14 slots: the deuce (wild or not, a deck has one kind), 3..A, the joker.
constexpr int kSlots = 14;
constexpr int kJokerSlot = 13;

// Found by a greedy search: each key is the least value keeping apart every multiset of five
// slots with at most four cards a slot and two jokers. The largest sum, 535110, leaves the low
// eleven bits of a 32-bit word to the suit counts.
constexpr std::array<std::uint32_t, kSlots> kSlotKeys{
    0, 1, 5, 22, 94, 312, 992, 2422, 5624, 12522, 19998, 43258, 79415, 148432};

constexpr int SlotOf(int rank) {
  if (rank == kJoker) return kJokerSlot;
  if (rank <= 2) return 0;
  return rank - 2;
}

// Five cards of one suit count at most 5 in its base-six digit, so the digits never carry.
constexpr std::array<std::uint32_t, 5> kSuitUnit{0, 1, 6, 36, 216};

constexpr CardKey MakeKey(int code) {
  const int rank = Rank(code);
  const std::uint32_t suits = IsWild(code) ? 0 : kSuitUnit[static_cast<std::size_t>(Suit(code))];
  return kSlotKeys[static_cast<std::size_t>(SlotOf(rank))] << 11 | suits;
}

constexpr std::array<CardKey, FastEvaluator::kMaxCode + 1> MakeCodeKeys() {
  std::array<CardKey, FastEvaluator::kMaxCode + 1> keys{};
  keys[kJoker] = MakeKey(kJoker);
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = kWildDeuceRank; rank <= kAce; ++rank) {
      keys[static_cast<std::size_t>(CardCode(suit, rank))] = MakeKey(CardCode(suit, rank));
    }
  }
  return keys;
}

constexpr std::array<std::uint8_t, 2048> MakeSuited() {
  std::array<std::uint8_t, 2048> suited{};
  for (unsigned counts = 0; counts < 6 * 6 * 6 * 6; ++counts) {
    int suits = 0;
    for (unsigned rest = counts; rest != 0; rest /= 6) suits += rest % 6 != 0 ? 1 : 0;
    suited[counts] = suits <= 1 ? 1 : 0;
  }
  return suited;
}

struct Entry {
  std::uint32_t rankSum;
  std::uint8_t both;
};

}  // namespace

const std::array<CardKey, FastEvaluator::kMaxCode + 1> FastEvaluator::kCodeKeys = MakeCodeKeys();
const std::array<std::uint8_t, FastEvaluator::kSuitCounts + 1> FastEvaluator::kSuited =
    MakeSuited();

FastEvaluator::FastEvaluator(const VariantFields& variant)
    : FastEvaluator(variant.reward_type, variant.isJoker, variant.isDeuce) {}

FastEvaluator::FastEvaluator(std::span<const int> reward_type, int isJoker, bool isDeuce) {
  const std::vector<int> deck = BuildDeck(std::clamp(isJoker, 0, 2), isDeuce);
  for (std::size_t i = 0; i < deck.size(); ++i) indexKeys_[i] = Key(deck[i]);
  pairKeys_.assign(64 * 64, 0);
  for (std::size_t a = 0; a < deck.size(); ++a) {
    for (std::size_t b = 0; b < deck.size(); ++b)
      pairKeys_[a | b << 6] = indexKeys_[a] + indexKeys_[b];
  }

  // Every multiset of five slots the deck allows, through a representative hand of each.
  std::array<int, kSlots> limit{};
  limit.fill(4);
  limit[kJokerSlot] = std::clamp(isJoker, 0, 2);
  std::vector<Entry> entries;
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
    entries.push_back({sum, static_cast<std::uint8_t>((low + 1) | ((flush + 1) << 4))});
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

  // Blocks of 2^kBlockBits sums, the fullest placed first, each at the lowest offset where every
  // sum it holds lands on a free place or on one holding the same entry.
  std::uint32_t largest = 0;
  for (const Entry& e : entries) largest = std::max(largest, e.rankSum);
  const std::uint32_t blocks = (largest >> kBlockBits) + 1;
  const std::uint32_t width = 1u << kBlockBits;
  std::vector<std::uint32_t> start(blocks + 1, 0);
  for (const Entry& e : entries) ++start[(e.rankSum >> kBlockBits) + 1];
  for (std::uint32_t b = 0; b < blocks; ++b) start[b + 1] += start[b];
  std::vector<Entry> byBlock(entries.size());
  {
    std::vector<std::uint32_t> at(start.begin(), start.end() - 1);
    for (const Entry& e : entries) byBlock[at[e.rankSum >> kBlockBits]++] = e;
  }
  std::vector<std::uint32_t> order;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    if (start[b + 1] > start[b]) order.push_back(b);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return start[a + 1] - start[a] > start[b + 1] - start[b];
  });
  // For each row pair, a bit per place that another row pair has taken: an offset takes a block
  // when no entry of the block lands on a place marked for its own row pair. Offsets are tried 64
  // at a time, as words of those marks, so the whole table is searched for every block in about
  // the time a scan of its last 256 places took one place at a time; packed that tight, the hot
  // tables fit the first-level cache.
  std::vector<std::uint8_t> values;  // the distinct row pairs, by first appearance
  std::array<int, 256> valueOf{};
  valueOf.fill(-1);
  for (const Entry& e : entries) {
    if (valueOf[e.both] < 0) {
      valueOf[e.both] = static_cast<int>(values.size());
      values.push_back(e.both);
    }
  }
  // Grown with the places taken, with room for a block's reach beyond them.
  std::vector<std::vector<std::uint64_t>> clashes(values.size(),
                                                  std::vector<std::uint64_t>(2 * width / 64 + 2));
  const auto bitsAt = [](const std::vector<std::uint64_t>& bits, std::size_t at) {
    const std::size_t i = at / 64;
    const unsigned r = static_cast<unsigned>(at % 64);
    return r == 0 ? bits[i] : (bits[i] >> r) | (bits[i + 1] << (64 - r));
  };
  std::vector<std::uint8_t> place;  // the row pair at each place taken
  std::vector<bool> taken;
  std::size_t used = 0;
  displacement_.assign(blocks, 0);
  for (const std::uint32_t b : order) {
    const Entry* first = byBlock.data() + start[b];
    const Entry* last = byBlock.data() + start[b + 1];
    // The end always takes the block.
    std::size_t offset = 0;
    while (offset < used) {
      std::uint64_t bad = 0;
      for (const Entry* e = first; e != last && bad != ~std::uint64_t{0}; ++e) {
        bad |= bitsAt(clashes[static_cast<std::size_t>(valueOf[e->both])],
                      offset + (e->rankSum & (width - 1)));
      }
      if (bad != ~std::uint64_t{0}) {
        offset += static_cast<std::size_t>(std::countr_one(bad));
        break;
      }
      offset += 64;
    }
    offset = std::min(offset, used);
    used = std::max(used, offset + width);
    place.resize(used, 0);
    taken.resize(used, false);
    for (std::vector<std::uint64_t>& bits : clashes) bits.resize((used + 2 * width) / 64 + 2, 0);
    for (const Entry* e = first; e != last; ++e) {
      const std::size_t p = offset + (e->rankSum & (width - 1));
      if (taken[p]) continue;
      taken[p] = true;
      place[p] = e->both;
      for (std::size_t v = 0; v < values.size(); ++v) {
        if (values[v] != e->both) clashes[v][p / 64] |= std::uint64_t{1} << (p % 64);
      }
    }
    // Unsigned wrap-around: adding the block's own sums lands on offset onwards.
    displacement_[b] = static_cast<std::uint32_t>(offset) - (b << kBlockBits);
  }
  rows_.assign(2 * used, -1);
  for (std::size_t p = 0; p < used; ++p) {
    if (!taken[p]) continue;
    rows_[2 * p] = static_cast<std::int8_t>((place[p] & 15) - 1);
    rows_[2 * p + 1] = static_cast<std::int8_t>((place[p] >> 4) - 1);
  }
}

std::size_t FastEvaluator::MemoryBytes() const {
  return sizeof(*this) + pairKeys_.capacity() * sizeof(CardKey) +
         displacement_.capacity() * sizeof(std::uint32_t) + rows_.capacity();
}

}  // namespace cw::rules
