#include "rules/analyzer.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <numeric>
#include <thread>

#include "rules/fast_evaluator.hpp"
#include "rules/hold_sums.hpp"

namespace cw::rules {
namespace {

__extension__ typedef __int128 Exact;

// Runs task(i, worker) for every i below `tasks` on up to `threads` threads, which take the
// tasks in turn; worker numbers run from 0 below the count returned.
template <class Task>
int ParallelFor(int threads, std::size_t tasks, Task task) {
  const auto workers = static_cast<int>(std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(threads, 1)), 1, std::max<std::size_t>(tasks, 1)));
  std::atomic<std::size_t> next{0};
  auto run = [&](int worker) {
    for (std::size_t i = next++; i < tasks; i = next++) task(i, worker);
  };
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w) pool.emplace_back(run, w);
  run(0);
  for (std::thread& t : pool) t.join();
  return workers;
}

// For the ascending subset c of `size` cards, calls take(x, index) for every card x not in it
// with the colex number of c with x added.
template <class Take>
void ForOneMore(const int* c, int size, int n, Take take) {
  // Cards below x keep their term; x and the cards above it move up one place.
  std::int64_t above = 0;
  for (int i = 0; i < size; ++i) above += Choose(c[i], i + 2);
  std::int64_t below = 0;
  int p = 0;
  for (int x = 0; x < n; ++x) {
    if (p < size && c[p] == x) {
      above -= Choose(c[p], p + 2);
      below += Choose(c[p], p + 1);
      ++p;
      continue;
    }
    take(x, below + Choose(x, p + 1) + above);
  }
}

// The colex index and size of each of the 32 subsets (by mask over ascending positions). The
// highest position of a subset holds its largest card, so each index extends the subset without
// that position by one term.
void SubsetIndexes(const std::array<int, 5>& ascending, std::array<std::int64_t, 32>& index,
                   std::array<int, 32>& size) {
  index[0] = 0;
  size[0] = 0;
  for (unsigned m = 1; m < 32; ++m) {
    // Dropping the top bit gives a smaller mask, so its entry is already filled. For m = 5 the
    // index is that of mask 1 plus C(ascending[2], 2).
    const int top = std::bit_width(m) - 1;
    const unsigned rest = m & ~(1u << top);
    size[m] = size[rest] + 1;
    index[m] = index[rest] + Choose(ascending[static_cast<std::size_t>(top)], size[m]);
  }
}

// a is a better hold than b: more pay; then fewer cards; then the lower positions.
bool BetterTotal(std::int64_t totalA, std::int64_t drawsA, unsigned maskA, std::int64_t totalB,
                 std::int64_t drawsB, unsigned maskB) {
  // Averages are compared by cross-multiplying, free of rounding: 94 over 47 draws beats 1 over 1
  // draw, as 94 * 1 > 1 * 47. Both draw counts must be positive.
  const Exact a = static_cast<Exact>(totalA) * drawsB;
  const Exact b = static_cast<Exact>(totalB) * drawsA;
  if (a != b) return a > b;
  const int heldA = std::popcount(maskA);
  const int heldB = std::popcount(maskB);
  if (heldA != heldB) return heldA < heldB;
  const unsigned differ = maskA ^ maskB;
  // The lowest bit in which the masks differ decides; equal masks give false, so a hold does not
  // beat itself.
  return (maskA & differ & (~differ + 1)) != 0;
}

// The 32 masks from the one preferred on equal pay to the least: fewer cards, then the lower
// positions. A strictly greater pay is then all it takes to move past a mask in this order.
constexpr std::array<unsigned, 32> MakeTieOrder() {
  std::array<unsigned, 32> order{};
  for (unsigned m = 0; m < 32; ++m) order[m] = m;
  auto before = [](unsigned a, unsigned b) {
    const int heldA = std::popcount(a);
    const int heldB = std::popcount(b);
    if (heldA != heldB) return heldA < heldB;
    const unsigned differ = a ^ b;
    return (a & differ & (~differ + 1)) != 0;
  };
  for (std::size_t i = 1; i < 32; ++i) {
    for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) {
      const unsigned t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  }
  return order;
}
constexpr std::array<unsigned, 32> kTieOrder = MakeTieOrder();

// Per mask over the ascending positions of a dealt hand: its highest position, the mask without
// it and its number of cards.
struct MaskParts {
  std::array<unsigned, 32> rest{};
  std::array<int, 32> top{};
  std::array<int, 32> size{};
  constexpr MaskParts() {
    for (unsigned m = 1; m < 32; ++m) {
      top[m] = std::bit_width(m) - 1;
      rest[m] = m & ~(1u << top[m]);
      size[m] = size[rest[m]] + 1;
    }
  }
};
constexpr MaskParts kMask;

// Hold totals of both pay scales side by side (full at 2m, unit at 2m + 1): the same
// transform as SupersetMobius, on pairs.
template <std::size_t Bit>
void MobiusStep(std::array<std::int64_t, 64>& values) {
  for (std::size_t base = 0; base < 32; base += 2 * Bit) {
    for (std::size_t k = 2 * base; k < 2 * (base + Bit); ++k) values[k] -= values[k + 2 * Bit];
  }
}

void SupersetMobiusPairs(std::array<std::int64_t, 64>& values) {
  MobiusStep<1>(values);
  MobiusStep<2>(values);
  MobiusStep<4>(values);
  MobiusStep<8>(values);
  MobiusStep<16>(values);
}

}  // namespace

struct Analyzer::Dealt {
  std::array<std::uint8_t, 5> cards;  // ascending deck indexes
  std::uint8_t weight;                // dealt hands of the same suit pattern (at most 48)
};

Analyzer::Analyzer(const VariantFields& variant, int threads)
    : variant_(variant),
      deck_(BuildDeck(variant.isJoker, variant.isDeuce)),
      evaluator_(variant),
      threads_(threads),
      rows_(static_cast<int>(variant.reward_type.size())),
      cards_(static_cast<int>(deck_.size())) {
  const auto rows = static_cast<std::size_t>(rows_);
  const int n = cards_;
  const FastEvaluator& evaluator = evaluator_;
  for (int i = 0; i < n; ++i) keys_[static_cast<std::size_t>(i)] = evaluator.IndexKey(i);
  // Pays by row, with no win (row -1) at the front.
  std::vector<std::int64_t> full(rows + 1, 0);
  std::vector<std::int64_t> unit(rows + 1, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    full[r + 1] = variant.reward_full[r];
    unit[r + 1] = variant.reward_unit[r];
  }
  entries4_.assign(static_cast<std::size_t>(Choose(n, 4)), {});
  entries3_.assign(static_cast<std::size_t>(Choose(n, 3)), {});
  for (int size = 0; size <= 2; ++size) {
    entriesSmall_[static_cast<std::size_t>(size)].assign(static_cast<std::size_t>(Choose(n, size)),
                                                         {});
  }
  auto locate = [&](int size, const auto& entries) {
    entryBase_[static_cast<std::size_t>(size)] =
        reinterpret_cast<const unsigned char*>(entries.data());
    entryStride_[static_cast<std::size_t>(size)] = sizeof(entries[0]);
  };
  locate(4, entries4_);
  locate(3, entries3_);
  for (int size = 0; size <= 2; ++size) locate(size, entriesSmall_[static_cast<std::size_t>(size)]);
  // A subset and its suit relabellings (and, with two jokers, the other joker) are in the same
  // number of final hands of each row, so only the subset whose suits' rank sets come in
  // non-increasing order is worked out, and then copied to each of its relabellings. The
  // canonical subsets are listed directly: the joker indexes first, then the suits' rank sets.
  const int jokers = variant.isJoker;
  struct Canonical {
    int jokersHeld = 0;
    std::array<unsigned, 4> suits{};
  };
  std::array<std::vector<unsigned>, 5> ofCount;  // 13-bit rank sets by their number of cards
  for (unsigned set = 0; set < (1u << 13); ++set) {
    const int count = std::popcount(set);
    if (count <= 4) ofCount[static_cast<std::size_t>(count)].push_back(set);
  }
  auto listCanonical = [&](int size) {
    std::vector<Canonical> list;
    Canonical k;
    auto choose = [&](auto& self, int suit, int left, unsigned most) -> void {
      if (suit == 4) {
        if (left == 0) list.push_back(k);
        return;
      }
      for (int count = 0; count <= left; ++count) {
        for (const unsigned set : ofCount[static_cast<std::size_t>(count)]) {
          if (set > most) break;
          k.suits[static_cast<std::size_t>(suit)] = set;
          self(self, suit + 1, left - count, set);
        }
      }
    };
    for (k.jokersHeld = 0; k.jokersHeld <= std::min(jokers, size); ++k.jokersHeld) {
      choose(choose, 0, size - k.jokersHeld, (1u << 13) - 1);
    }
    return list;
  };
  // The 24 orders of the suits: in relabelling `order`, new suit t takes the ranks of order[t].
  std::vector<std::array<std::size_t, 4>> orders;
  for (std::array<std::size_t, 4> order{0, 1, 2, 3};;) {
    orders.push_back(order);
    if (!std::next_permutation(order.begin(), order.end())) break;
  }
  // The ascending cards of a relabelling, with the first held joker at `firstJoker`.
  auto cardsOf = [&](const Canonical& k, const std::array<std::size_t, 4>& order, int firstJoker,
                     int* c) {
    int at = 0;
    for (int j = 0; j < k.jokersHeld; ++j) c[at++] = firstJoker + j;
    for (std::size_t t = 0; t < 4; ++t) {
      for (unsigned bits = k.suits[order[t]]; bits != 0; bits &= bits - 1) {
        c[at++] = jokers + 13 * static_cast<int>(t) + std::countr_zero(bits);
      }
    }
  };
  auto indexOf = [](const int* c, int size) {
    std::int64_t index = 0;
    for (int i = 0; i < size; ++i) index += Choose(c[i], i + 1);
    return index;
  };
  // Calls copy(index) for every other subset the canonical one stands for; suits with equal rank
  // sets keep their order, so each is reached once.
  auto forRelabellings = [&](const Canonical& k, int size, std::int64_t self, auto copy) {
    const int firstJokers = jokers == 2 && k.jokersHeld == 1 ? 2 : 1;
    for (const std::array<std::size_t, 4>& order : orders) {
      bool repeat = false;
      for (std::size_t t = 0; t < 3; ++t) {
        for (std::size_t u = t + 1; u < 4; ++u) {
          repeat |= k.suits[order[t]] == k.suits[order[u]] && order[t] > order[u];
        }
      }
      if (repeat) continue;
      for (int firstJoker = 0; firstJoker < firstJokers; ++firstJoker) {
        int c[4] = {};
        cardsOf(k, order, firstJoker, c);
        const std::int64_t index = indexOf(c, size);
        if (index != self) copy(index);
      }
    }
  };
  // The canonical subsets of a size in blocks for the threads: each works out a subset with
  // fill(c, index), then copies it to its relabellings.
  constexpr std::size_t kCanonicalBlock = 256;
  auto forCanonical = [&](int size, auto& entries, auto fill) {
    const std::vector<Canonical> list = listCanonical(size);
    const std::size_t tasks = (list.size() + kCanonicalBlock - 1) / kCanonicalBlock;
    ParallelFor(threads, tasks, [&](std::size_t block, int) {
      const std::size_t end = std::min(list.size(), (block + 1) * kCanonicalBlock);
      for (std::size_t i = block * kCanonicalBlock; i < end; ++i) {
        const Canonical& k = list[i];
        int c[4] = {};
        cardsOf(k, orders[0], 0, c);
        const std::int64_t self = indexOf(c, size);
        fill(c, self);
        const auto& entry = entries[static_cast<std::size_t>(self)];
        forRelabellings(k, size, self, [&](std::int64_t index) {
          entries[static_cast<std::size_t>(index)] = entry;
        });
      }
    });
  };

  // Each canonical 4-card subset and every card the deck has besides: the rows of the final
  // hands, counted in two words of eight one-byte counters (at most 50 hands a row).
  std::vector<CardKey> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = evaluator.IndexKey(i);
  std::array<std::uint64_t, 16> counterLow{};
  std::array<std::uint64_t, 16> counterHigh{};
  for (std::size_t r = 0; r < 16; ++r) {
    (r < 8 ? counterLow : counterHigh)[r] = std::uint64_t{1} << (8 * (r % 8));
  }
  forCanonical(4, entries4_, [&](const int* c, std::int64_t index) {
    const CardKey held =
        keys[static_cast<std::size_t>(c[0])] + keys[static_cast<std::size_t>(c[1])] +
        keys[static_cast<std::size_t>(c[2])] + keys[static_cast<std::size_t>(c[3])];
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    int p = 0;
    for (int x = 0; x < n; ++x) {
      if (p < 4 && c[p] == x) {
        ++p;
        continue;
      }
      const auto slot = static_cast<std::size_t>(
          evaluator.RowOfKey(held + keys[static_cast<std::size_t>(x)]) + 1);
      low += counterLow[slot];
      high += counterHigh[slot];
    }
    Pays sums;
    auto& entry = entries4_[static_cast<std::size_t>(index)];
    std::uint8_t* to = entry.counts.data();
    for (std::size_t r = 0; r < rows; ++r) {
      const std::size_t slot = r + 1;
      const auto count =
          static_cast<std::uint8_t>(((slot < 8 ? low : high) >> (8 * (slot % 8))) & 0xFFu);
      to[r] = count;
      sums.full += count * full[slot];
      sums.unit += count * unit[slot];
    }
    entry.pays = sums;
  });
  // Each smaller subset gathers from the subsets one card larger; every final hand holding it
  // is reached through 5 - size of them.
  auto gather = [&](int size, auto& lower, const auto& upper) {
    const auto divide = static_cast<std::uint32_t>(5 - size);
    forCanonical(size, lower, [&](const int* c, std::int64_t index) {
      std::array<std::uint32_t, 16> count{};
      Pays sums;
      ForOneMore(c, size, n, [&](int, std::int64_t more) {
        const auto& from = upper[static_cast<std::size_t>(more)];
        for (std::size_t r = 0; r < 16; ++r) count[r] += from.counts[r];
        sums.full += from.pays.full;
        sums.unit += from.pays.unit;
      });
      auto& to = lower[static_cast<std::size_t>(index)];
      for (std::size_t r = 0; r < rows; ++r) {
        to.counts[r] =
            static_cast<std::remove_reference_t<decltype(to.counts[r])>>(count[r] / divide);
      }
      to.pays = {sums.full / divide, sums.unit / divide};
    });
  };
  gather(3, entries3_, entries4_);
  gather(2, entriesSmall_[2], entries3_);
  gather(1, entriesSmall_[1], entriesSmall_[2]);
  gather(0, entriesSmall_[0], entriesSmall_[1]);
}

const HandTable& Analyzer::table() const {
  std::call_once(tableBuilt_, [this] { table_ = std::make_unique<HandTable>(variant_, threads_); });
  return *table_;
}

std::size_t Analyzer::MemoryBytes() const {
  std::size_t bytes = entries4_.capacity() * sizeof(entries4_[0]) +
                      entries3_.capacity() * sizeof(entries3_[0]) + evaluator_.MemoryBytes();
  for (const auto& e : entriesSmall_) bytes += e.capacity() * sizeof(e[0]);
  return bytes;
}

void Analyzer::AddCounts(int size, std::int64_t index, int row5, std::int64_t sign,
                         std::int64_t* to) const {
  const auto at = static_cast<std::size_t>(index);
  // All sixteen places: past the rows they are zero, and `to` has sixteen.
  const auto add = [&](const auto& counts) {
    for (std::size_t r = 0; r < 16; ++r) to[r] += sign * static_cast<std::int64_t>(counts[r]);
  };
  switch (size) {
    case 4:
      add(entries4_[at].counts);
      break;
    case 3:
      add(entries3_[at].counts);
      break;
    case 5:
      if (row5 >= 0) to[row5] += sign;
      break;
    default:
      add(entriesSmall_[static_cast<std::size_t>(size)][at].counts);
      break;
  }
}

void Analyzer::SubsetSums(const std::array<std::int64_t, 32>& index,
                          const std::array<int, 32>& size, int row5,
                          std::array<std::int64_t, 32>& full,
                          std::array<std::int64_t, 32>& unit) const {
  for (unsigned m = 0; m < 31; ++m) {
    const Pays& p = PaysAt(size[m], index[m]);
    full[m] = p.full;
    unit[m] = p.unit;
  }
  full[31] = row5 < 0 ? 0 : variant_.reward_full[static_cast<std::size_t>(row5)];
  unit[31] = row5 < 0 ? 0 : variant_.reward_unit[static_cast<std::size_t>(row5)];
}

bool Analyzer::Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const {
  std::array<int, 5> indexes{};
  if (!DeckPositions(deck_, dealt, indexes)) return false;
  // Positions of the dealt hand in ascending deck order.
  std::array<int, 5> order{0, 1, 2, 3, 4};
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return indexes[static_cast<std::size_t>(a)] < indexes[static_cast<std::size_t>(b)];
  });
  std::array<int, 5> ascending{};
  for (std::size_t i = 0; i < 5; ++i) ascending[i] = indexes[static_cast<std::size_t>(order[i])];
  std::array<std::int64_t, 32> full{};
  std::array<std::int64_t, 32> unit{};
  std::array<std::int64_t, 32> index{};
  std::array<int, 32> size{};
  SubsetIndexes(ascending, index, size);
  SubsetSums(index, size, RowOf(ascending), full, unit);
  SupersetMobius(full);
  SupersetMobius(unit);
  for (unsigned m = 0; m < 32; ++m) {
    unsigned mask = 0;
    for (int p = 0; p < 5; ++p) {
      if ((m >> p) & 1u) mask |= 1u << order[static_cast<std::size_t>(p)];
    }
    holds[mask] = MakeHoldValue(mask, full[m], unit[m], cards_ - 5);
  }
  return true;
}

bool Analyzer::Better(const HoldValue& a, const HoldValue& b, PayScale scale) {
  const bool maxBet = scale == PayScale::maxBet;
  return BetterTotal(maxBet ? a.totalFull : a.totalUnit, a.draws, a.mask,
                     maxBet ? b.totalFull : b.totalUnit, b.draws, b.mask);
}

HoldValue Analyzer::Best(const std::array<HoldValue, 32>& holds, PayScale scale) {
  // Starts from holding nothing and needs all 32 entries filled. When every hold pays nothing,
  // that start wins as the one with fewest cards.
  const HoldValue* best = &holds[0];
  for (const HoldValue& hold : holds) {
    if (Better(hold, *best, scale)) best = &hold;
  }
  return *best;
}

bool Analyzer::RowCounts(const Hand& dealt, unsigned mask,
                         std::vector<std::int64_t>& counts) const {
  std::array<int, 5> indexes{};
  if (!DeckPositions(deck_, dealt, indexes) || mask > 31) return false;
  const int row5 = RowOf(indexes);
  std::array<std::int64_t, 16> perRow{};
  // Final hands hold every held card and none of the discards.
  const int held = std::popcount(mask);
  for (unsigned super = mask; super < 32; super = (super + 1) | mask) {
    std::array<int, 5> subset{};
    int n = 0;
    for (int p = 0; p < 5; ++p) {
      if ((super >> p) & 1u)
        subset[static_cast<std::size_t>(n++)] = indexes[static_cast<std::size_t>(p)];
    }
    // At most five values: an insertion sort, which also keeps g++ from misjudging the bounds.
    for (int i = 1; i < n; ++i) {
      for (int j = i;
           j > 0 && subset[static_cast<std::size_t>(j - 1)] > subset[static_cast<std::size_t>(j)];
           --j) {
        std::swap(subset[static_cast<std::size_t>(j - 1)], subset[static_cast<std::size_t>(j)]);
      }
    }
    const std::int64_t sign = (std::popcount(super) - held) % 2 == 0 ? 1 : -1;
    std::int64_t index = 0;
    for (int i = 0; i < n; ++i) index += Choose(subset[static_cast<std::size_t>(i)], i + 1);
    AddCounts(n, index, row5, sign, perRow.data());
  }
  counts.assign(perRow.begin(), perRow.begin() + rows_ + 1);
  std::int64_t paying = 0;
  for (int r = 0; r < rows_; ++r) paying += counts[static_cast<std::size_t>(r)];
  counts[static_cast<std::size_t>(rows_)] = Choose(cards_ - 5, 5 - held) - paying;
  return true;
}

VariantReturn Analyzer::Return(int threads) const {
  // One dealt hand per suit pattern: the one whose suits' rank sets come in non-increasing order,
  // weighted by how many suit relabellings give distinct hands. With two jokers a hand holding
  // one of them stands for both. The rank sets are chosen suit by suit, each at most the one
  // before, so only these hands are ever listed.
  const int jokers = variant_.isJoker;
  const int n = cards_;
  std::array<std::vector<unsigned>, 6> ofSize;  // 13-bit rank sets by their number of cards
  for (unsigned set = 0; set < (1u << 13); ++set) {
    const int count = std::popcount(set);
    if (count <= 5) ofSize[static_cast<std::size_t>(count)].push_back(set);
  }
  std::vector<Dealt> dealt;
  std::array<unsigned, 4> suits{};
  int jokersHeld = 0;
  auto emit = [&] {
    Dealt hand{};
    int at = 0;
    for (int j = 0; j < jokersHeld; ++j)
      hand.cards[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(j);
    for (int suit = 0; suit < 4; ++suit) {
      for (unsigned bits = suits[static_cast<std::size_t>(suit)]; bits != 0; bits &= bits - 1) {
        hand.cards[static_cast<std::size_t>(at++)] =
            static_cast<std::uint8_t>(jokers + 13 * suit + std::countr_zero(bits));
      }
    }
    std::int64_t weight = 24;
    for (std::size_t i = 0; i < 4;) {
      std::size_t run = 1;
      while (i + run < 4 && suits[i + run] == suits[i]) ++run;
      for (std::size_t f = 2; f <= run; ++f) weight /= static_cast<std::int64_t>(f);
      i += run;
    }
    if (jokers == 2 && jokersHeld == 1) weight *= 2;
    hand.weight = static_cast<std::uint8_t>(weight);
    dealt.push_back(hand);
  };
  auto choose = [&](auto& self, int suit, int left, unsigned most) -> void {
    if (suit == 3) {
      for (const unsigned set : ofSize[static_cast<std::size_t>(left)]) {
        if (set > most) break;
        suits[3] = set;
        emit();
      }
      return;
    }
    for (int count = 0; count <= left; ++count) {
      for (const unsigned set : ofSize[static_cast<std::size_t>(count)]) {
        if (set > most) break;
        suits[static_cast<std::size_t>(suit)] = set;
        self(self, suit + 1, left - count, set);
      }
    }
  };
  for (jokersHeld = 0; jokersHeld <= std::min(jokers, 5); ++jokersHeld) {
    choose(choose, 0, 5 - jokersHeld, (1u << 13) - 1);
  }

  // Hold totals over different draw counts are brought to one denominator, which keeps every
  // comparison between holds in 64-bit integers: a total times its factor is at most the
  // largest pay times `common`.
  std::int64_t common = 1;
  for (int k = 0; k <= 5; ++k) common = std::lcm(common, Choose(n - 5, k));
  std::array<std::int64_t, 6> factor{};  // by cards held
  for (int held = 0; held <= 5; ++held) {
    factor[static_cast<std::size_t>(held)] = common / Choose(n - 5, 5 - held);
  }
  const auto rows = static_cast<std::size_t>(rows_);

  struct Sums {
    Exact pay[2] = {0, 0};
    std::vector<Exact> rowCount[2];
  };
  const std::size_t chunk = 1024;
  const std::size_t chunks = (dealt.size() + chunk - 1) / chunk;
  std::vector<Sums> partial(static_cast<std::size_t>(std::clamp(threads, 1, 1024)));
  for (Sums& s : partial) {
    for (auto& r : s.rowCount) r.assign(rows, 0);
  }
  // The factors in the order of preference, for the search of the best hold.
  std::array<std::int64_t, 32> orderedFactor{};
  for (std::size_t k = 0; k < 32; ++k) {
    orderedFactor[k] = factor[static_cast<std::size_t>(std::popcount(kTieOrder[k]))];
  }
  const int workers = ParallelFor(threads, chunks, [&](std::size_t task, int worker) {
    Sums& sums = partial[static_cast<std::size_t>(worker)];
    std::array<std::int64_t, 32> index{};
    const std::array<int, 32>& size = kMask.size;
    std::array<std::int64_t, 64> both{};
    std::array<std::int64_t, 16> draws{};
    // A chunk's sums stay within 64 bits: per dealt hand and row at most 48 * `common` (below
    // 2^29) times the largest pay.
    std::int64_t pay[2] = {0, 0};
    std::array<std::int64_t, 16> rowCount[2] = {};
    const std::size_t end = std::min(dealt.size(), (task + 1) * chunk);
    for (std::size_t d = task * chunk; d < end; ++d) {
      const Dealt& hand = dealt[d];
      // The colex terms of each card at each place in a subset, read once.
      std::array<std::array<std::int64_t, 6>, 5> term;
      for (std::size_t p = 0; p < 5; ++p) {
        term[p] = detail::kBinomials.value[static_cast<std::size_t>(hand.cards[p])];
      }
      for (unsigned m = 1; m < 32; ++m) {
        index[m] =
            index[kMask.rest[m]] +
            term[static_cast<std::size_t>(kMask.top[m])][static_cast<std::size_t>(kMask.size[m])];
      }
      for (unsigned m = 0; m < 31; ++m) {
        const Pays& p = PaysAt(size[m], index[m]);
        both[2 * m] = p.full;
        both[2 * m + 1] = p.unit;
      }
      const int row =
          evaluator_.RowOfKey(keys_[hand.cards[0]] + keys_[hand.cards[1]] + keys_[hand.cards[2]] +
                              keys_[hand.cards[3]] + keys_[hand.cards[4]]);
      both[62] = row < 0 ? 0 : variant_.reward_full[static_cast<std::size_t>(row)];
      both[63] = row < 0 ? 0 : variant_.reward_unit[static_cast<std::size_t>(row)];
      SupersetMobiusPairs(both);
      unsigned bestOf[2] = {0, 0};
      for (int scale = 0; scale < 2; ++scale) {
        // Every total over the common denominator: the best hold is the first greatest in the
        // order of preference on ties.
        // A value and its place in that order go in one key (a value is at most the largest
        // pay times `common`, far below 2^58), so the greatest key is the best hold, and four
        // maxima side by side keep the search from being one chain of 31 comparisons.
        const std::int64_t* t = both.data() + scale;
        std::int64_t most[4];
        for (std::size_t lane = 0; lane < 4; ++lane) {
          most[lane] = (t[2 * kTieOrder[lane]] * orderedFactor[lane]) * 32 +
                       static_cast<std::int64_t>(31 - lane);
        }
        for (std::size_t k = 4; k < 32; k += 4) {
          for (std::size_t lane = 0; lane < 4; ++lane) {
            const std::size_t at = k + lane;
            const std::int64_t key = (t[2 * kTieOrder[at]] * orderedFactor[at]) * 32 +
                                     static_cast<std::int64_t>(31 - at);
            most[lane] = std::max(most[lane], key);
          }
        }
        const std::int64_t bestKey =
            std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
        const unsigned best = kTieOrder[static_cast<std::size_t>(31 - (bestKey & 31))];
        const std::int64_t bestValue = bestKey >> 5;
        bestOf[scale] = best;
        pay[scale] += std::int64_t{hand.weight} * bestValue;
        // The best hold's draws per row, in plain integers (at most C(54, 5) of them), scaled
        // once; the other scale's best is most often the same hold.
        if (scale == 0 || best != bestOf[0]) {
          std::fill(draws.begin(), draws.end(), 0);
          for (unsigned super = best; super < 32; super = (super + 1) | best) {
            const std::int64_t sign = (size[super] - size[best]) % 2 != 0 ? -1 : 1;
            AddCounts(size[super], index[super], row, sign, draws.data());
          }
        }
        const std::int64_t scaleUp =
            std::int64_t{hand.weight} * factor[static_cast<std::size_t>(size[best])];
        for (std::size_t r = 0; r < rows; ++r) rowCount[scale][r] += scaleUp * draws[r];
      }
    }
    for (int scale = 0; scale < 2; ++scale) {
      sums.pay[scale] += pay[scale];
      for (std::size_t r = 0; r < rows; ++r) sums.rowCount[scale][r] += rowCount[scale][r];
    }
  });

  VariantReturn result;
  result.dealtClasses = static_cast<std::int64_t>(dealt.size());
  const long double dealtHands = static_cast<long double>(Choose(n, 5));
  const long double denominator = dealtHands * static_cast<long double>(common);
  for (int scale = 0; scale < 2; ++scale) {
    Exact pay = 0;
    std::vector<Exact> rowCount(rows, 0);
    for (int w = 0; w < workers; ++w) {
      const Sums& s = partial[static_cast<std::size_t>(w)];
      pay += s.pay[scale];
      for (std::size_t r = 0; r < rows; ++r) rowCount[r] += s.rowCount[scale][r];
    }
    ScaleReturn& out = scale == 0 ? result.maxBet : result.oneCredit;
    out.perCredit = static_cast<double>(static_cast<long double>(pay) / denominator /
                                        (scale == 0 ? 5.0L : 1.0L));
    long double paying = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const long double f = static_cast<long double>(rowCount[r]) / denominator;
      out.rowFrequency.push_back(static_cast<double>(f));
      paying += f;
    }
    out.rowFrequency.push_back(static_cast<double>(1.0L - paying));
  }
  return result;
}

}  // namespace cw::rules
