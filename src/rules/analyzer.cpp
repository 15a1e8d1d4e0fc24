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

// The colex successor of an ascending subset of 0..n-1; false after the last one.
bool NextSubset(int* c, int size, int n) {
  for (int i = 0; i < size; ++i) {
    const int limit = i + 1 < size ? c[i + 1] : n;
    if (c[i] + 1 < limit) {
      ++c[i];
      for (int k = 0; k < i; ++k) c[k] = k;
      return true;
    }
  }
  return false;
}

// The subset of `size` cards with colex number `index`, ascending.
void SubsetAt(std::int64_t index, int size, int* c) {
  for (int i = size - 1; i >= 0; --i) {
    int x = i;
    while (Choose(x + 1, i + 1) <= index) ++x;
    c[i] = x;
    index -= Choose(x, i + 1);
  }
}

// The subsets of one size in blocks of consecutive colex numbers, for the threads to share.
constexpr std::int64_t kBlock = 4096;

// Calls visit(c, index) for the subsets of `size` cards numbered from `begin` below `end`.
template <class Visit>
void ForSubsets(int size, int n, std::int64_t begin, std::int64_t end, Visit visit) {
  if (begin >= end) return;
  int c[5] = {0, 1, 2, 3, 4};
  SubsetAt(begin, size, c);
  for (std::int64_t index = begin; index < end; ++index) {
    visit(c, index);
    NextSubset(c, size, n);
  }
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
    const int top = std::bit_width(m) - 1;
    const unsigned rest = m & ~(1u << top);
    size[m] = size[rest] + 1;
    index[m] = index[rest] + Choose(ascending[static_cast<std::size_t>(top)], size[m]);
  }
}

// a is a better hold than b: more pay; then fewer cards; then the lower positions.
bool BetterTotal(std::int64_t totalA, std::int64_t drawsA, unsigned maskA, std::int64_t totalB,
                 std::int64_t drawsB, unsigned maskB) {
  const Exact a = static_cast<Exact>(totalA) * drawsB;
  const Exact b = static_cast<Exact>(totalB) * drawsA;
  if (a != b) return a > b;
  const int heldA = std::popcount(maskA);
  const int heldB = std::popcount(maskB);
  if (heldA != heldB) return heldA < heldB;
  const unsigned differ = maskA ^ maskB;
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
  std::array<int, 5> cards;  // ascending deck indexes
  std::int64_t weight;       // dealt hands of the same suit pattern
};

Analyzer::Analyzer(const VariantFields& variant, int threads)
    : variant_(variant),
      table_(variant, threads),
      rows_(static_cast<int>(variant.reward_type.size())),
      cards_(table_.deckSize()) {
  const auto rows = static_cast<std::size_t>(rows_);
  const int n = cards_;
  const FastEvaluator evaluator(variant);
  // Pays by row, with no win (row -1) at the front.
  std::vector<std::int64_t> full(rows + 1, 0);
  std::vector<std::int64_t> unit(rows + 1, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    full[r + 1] = variant.reward_full[r];
    unit[r + 1] = variant.reward_unit[r];
  }
  for (int size = 0; size <= 4; ++size) {
    pays_[static_cast<std::size_t>(size)].assign(static_cast<std::size_t>(Choose(n, size)), {});
  }
  counts4_.assign(static_cast<std::size_t>(Choose(n, 4)) * rows, 0);
  counts3_.assign(static_cast<std::size_t>(Choose(n, 3)) * rows, 0);
  for (int size = 0; size <= 2; ++size) {
    countsSmall_[static_cast<std::size_t>(size)].assign(
        static_cast<std::size_t>(Choose(n, size)) * rows, 0);
  }
  auto blocks = [](std::int64_t subsets) {
    return static_cast<std::size_t>((subsets + kBlock - 1) / kBlock);
  };
  // A subset and its suit relabellings (and, with two jokers, the other joker) are in the same
  // number of final hands of each row, so only the subset whose suits' rank sets come in
  // non-increasing order is worked out; the others copy it.
  const int jokers = variant.isJoker;
  auto canonical = [&](const int* c, int size) {
    std::array<unsigned, 4> suits{};
    int jokersHeld = 0;
    for (int i = 0; i < size; ++i) {
      if (c[i] < jokers) {
        ++jokersHeld;
        continue;
      }
      const int natural = c[i] - jokers;
      suits[static_cast<std::size_t>(natural / 13)] |= 1u << (natural % 13);
    }
    std::sort(suits.begin(), suits.end(), std::greater<>());
    std::int64_t index = 0;
    int at = 0;
    for (int j = 0; j < jokersHeld; ++j, ++at) index += Choose(j, at + 1);
    for (int suit = 0; suit < 4; ++suit) {
      for (unsigned bits = suits[static_cast<std::size_t>(suit)]; bits != 0;
           bits &= bits - 1, ++at) {
        index += Choose(jokers + 13 * suit + std::countr_zero(bits), at + 1);
      }
    }
    return index;
  };
  // Per subset of one size, the number of its canonical subset.
  std::vector<std::int32_t> canon;
  auto findCanonical = [&](int size) {
    canon.assign(static_cast<std::size_t>(Choose(n, size)), 0);
    ParallelFor(threads, blocks(Choose(n, size)), [&](std::size_t block, int) {
      const auto begin = static_cast<std::int64_t>(block) * kBlock;
      ForSubsets(size, n, begin, std::min(begin + kBlock, Choose(n, size)),
                 [&](const int* c, std::int64_t index) {
                   canon[static_cast<std::size_t>(index)] =
                       static_cast<std::int32_t>(canonical(c, size));
                 });
    });
  };
  // Then the subsets that are not canonical copy theirs.
  auto copyCanonical = [&](int size, auto* counts) {
    ParallelFor(threads, blocks(Choose(n, size)), [&](std::size_t block, int) {
      const auto begin = static_cast<std::int64_t>(block) * kBlock;
      const std::int64_t end = std::min(begin + kBlock, Choose(n, size));
      for (std::int64_t index = begin; index < end; ++index) {
        const auto from = static_cast<std::size_t>(canon[static_cast<std::size_t>(index)]);
        const auto to = static_cast<std::size_t>(index);
        if (from == to) continue;
        std::copy_n(&counts[from * rows], rows, &counts[to * rows]);
        pays_[static_cast<std::size_t>(size)][to] = pays_[static_cast<std::size_t>(size)][from];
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
  findCanonical(4);
  ParallelFor(threads, blocks(Choose(n, 4)), [&](std::size_t block, int) {
    const auto begin = static_cast<std::int64_t>(block) * kBlock;
    ForSubsets(
        4, n, begin, std::min(begin + kBlock, Choose(n, 4)), [&](const int* c, std::int64_t index) {
          if (canon[static_cast<std::size_t>(index)] != index) return;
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
          std::uint8_t* to = &counts4_[static_cast<std::size_t>(index) * rows];
          for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t slot = r + 1;
            const auto count =
                static_cast<std::uint8_t>(((slot < 8 ? low : high) >> (8 * (slot % 8))) & 0xFFu);
            to[r] = count;
            sums.full += count * full[slot];
            sums.unit += count * unit[slot];
          }
          pays_[4][static_cast<std::size_t>(index)] = sums;
        });
  });
  copyCanonical(4, counts4_.data());
  // Each smaller subset gathers from the subsets one card larger; every final hand holding it
  // is reached through 5 - size of them.
  auto gather = [&](int size, auto* lower, const auto* upper) {
    const auto divide = static_cast<std::uint32_t>(5 - size);
    findCanonical(size);
    ParallelFor(threads, blocks(Choose(n, size)), [&](std::size_t block, int) {
      const auto begin = static_cast<std::int64_t>(block) * kBlock;
      ForSubsets(size, n, begin, std::min(begin + kBlock, Choose(n, size)),
                 [&](const int* c, std::int64_t index) {
                   if (canon[static_cast<std::size_t>(index)] != index) return;
                   std::array<std::uint32_t, 16> count{};
                   Pays sums;
                   ForOneMore(c, size, n, [&](int, std::int64_t more) {
                     const auto* from = &upper[static_cast<std::size_t>(more) * rows];
                     for (std::size_t r = 0; r < rows; ++r) count[r] += from[r];
                     const Pays& p =
                         pays_[static_cast<std::size_t>(size + 1)][static_cast<std::size_t>(more)];
                     sums.full += p.full;
                     sums.unit += p.unit;
                   });
                   auto* to = &lower[static_cast<std::size_t>(index) * rows];
                   for (std::size_t r = 0; r < rows; ++r) {
                     to[r] =
                         static_cast<std::remove_reference_t<decltype(to[r])>>(count[r] / divide);
                   }
                   pays_[static_cast<std::size_t>(size)][static_cast<std::size_t>(index)] = {
                       sums.full / divide, sums.unit / divide};
                 });
    });
    copyCanonical(size, lower);
  };
  gather(3, counts3_.data(), counts4_.data());
  gather(2, countsSmall_[2].data(), counts3_.data());
  gather(1, countsSmall_[1].data(), countsSmall_[2].data());
  gather(0, countsSmall_[0].data(), countsSmall_[1].data());
}

std::size_t Analyzer::MemoryBytes() const {
  std::size_t bytes = counts4_.capacity() + counts3_.capacity() * sizeof(std::uint16_t) +
                      static_cast<std::size_t>(Choose(cards_, 5));
  for (const auto& c : countsSmall_) bytes += c.capacity() * sizeof(std::uint32_t);
  for (const auto& p : pays_) bytes += p.capacity() * sizeof(Pays);
  return bytes;
}

void Analyzer::AddCounts(int size, std::int64_t index, std::int64_t sign, std::int64_t* to) const {
  const auto rows = static_cast<std::size_t>(rows_);
  const auto at = static_cast<std::size_t>(index) * rows;
  switch (size) {
    case 4:
      for (std::size_t r = 0; r < rows; ++r) to[r] += sign * counts4_[at + r];
      break;
    case 3:
      for (std::size_t r = 0; r < rows; ++r) to[r] += sign * counts3_[at + r];
      break;
    case 5: {
      const int row = table_.RowAt(index);
      if (row >= 0) to[row] += sign;
      break;
    }
    default: {
      const std::uint32_t* from = &countsSmall_[static_cast<std::size_t>(size)][at];
      for (std::size_t r = 0; r < rows; ++r) to[r] += sign * from[r];
      break;
    }
  }
}

void Analyzer::SubsetSums(const std::array<std::int64_t, 32>& index,
                          const std::array<int, 32>& size, std::array<std::int64_t, 32>& full,
                          std::array<std::int64_t, 32>& unit) const {
  for (unsigned m = 0; m < 31; ++m) {
    const Pays& p = pays_[static_cast<std::size_t>(size[m])][static_cast<std::size_t>(index[m])];
    full[m] = p.full;
    unit[m] = p.unit;
  }
  const int row = table_.RowAt(index[31]);
  full[31] = row < 0 ? 0 : variant_.reward_full[static_cast<std::size_t>(row)];
  unit[31] = row < 0 ? 0 : variant_.reward_unit[static_cast<std::size_t>(row)];
}

bool Analyzer::Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const {
  std::array<int, 5> indexes{};
  if (!table_.PositionIndexes(dealt, indexes)) return false;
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
  SubsetSums(index, size, full, unit);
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
  const HoldValue* best = &holds[0];
  for (const HoldValue& hold : holds) {
    if (Better(hold, *best, scale)) best = &hold;
  }
  return *best;
}

bool Analyzer::RowCounts(const Hand& dealt, unsigned mask,
                         std::vector<std::int64_t>& counts) const {
  std::array<int, 5> indexes{};
  if (!table_.PositionIndexes(dealt, indexes) || mask > 31) return false;
  counts.assign(static_cast<std::size_t>(rows_) + 1, 0);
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
    AddCounts(n, index, sign, counts.data());
  }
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
    for (int j = 0; j < jokersHeld; ++j) hand.cards[static_cast<std::size_t>(at++)] = j;
    for (int suit = 0; suit < 4; ++suit) {
      for (unsigned bits = suits[static_cast<std::size_t>(suit)]; bits != 0; bits &= bits - 1) {
        hand.cards[static_cast<std::size_t>(at++)] = jokers + 13 * suit + std::countr_zero(bits);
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
    hand.weight = weight;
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
    const Pays* pays[5] = {pays_[0].data(), pays_[1].data(), pays_[2].data(), pays_[3].data(),
                           pays_[4].data()};
    const std::size_t end = std::min(dealt.size(), (task + 1) * chunk);
    for (std::size_t d = task * chunk; d < end; ++d) {
      const Dealt& hand = dealt[d];
      for (unsigned m = 1; m < 32; ++m) {
        index[m] = index[kMask.rest[m]] +
                   Choose(hand.cards[static_cast<std::size_t>(kMask.top[m])], kMask.size[m]);
      }
      for (unsigned m = 0; m < 31; ++m) {
        const Pays& p = pays[size[m]][index[m]];
        both[2 * m] = p.full;
        both[2 * m + 1] = p.unit;
      }
      const int row = table_.RowAt(index[31]);
      both[62] = row < 0 ? 0 : variant_.reward_full[static_cast<std::size_t>(row)];
      both[63] = row < 0 ? 0 : variant_.reward_unit[static_cast<std::size_t>(row)];
      SupersetMobiusPairs(both);
      unsigned bestOf[2] = {0, 0};
      for (int scale = 0; scale < 2; ++scale) {
        // Every total over the common denominator: the best hold is the first greatest in the
        // order of preference on ties.
        const std::int64_t* t = both.data() + scale;
        unsigned best = kTieOrder[0];
        std::int64_t bestValue = t[2 * best] * orderedFactor[0];
        for (std::size_t k = 1; k < 32; ++k) {
          const unsigned m = kTieOrder[k];
          const std::int64_t value = t[2 * m] * orderedFactor[k];
          const bool better = value > bestValue;
          best = better ? m : best;
          bestValue = better ? value : bestValue;
        }
        bestOf[scale] = best;
        pay[scale] += hand.weight * bestValue;
        // The best hold's draws per row, in plain integers (at most C(54, 5) of them), scaled
        // once; the other scale's best is most often the same hold.
        if (scale == 0 || best != bestOf[0]) {
          std::fill(draws.begin(), draws.end(), 0);
          for (unsigned super = best; super < 32; super = (super + 1) | best) {
            const std::int64_t sign = (size[super] - size[best]) % 2 != 0 ? -1 : 1;
            AddCounts(size[super], index[super], sign, draws.data());
          }
        }
        const std::int64_t scaleUp = hand.weight * factor[static_cast<std::size_t>(size[best])];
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
