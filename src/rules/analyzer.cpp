/*
 * Works out what a five-card hand is worth under each of its 32 holds, and what a variant returns
 * under best play. The constructor runs through the final hands once and stores, for subsets of up
 * to four cards, how many final hands of each pay row contain them and what those pay. Holds,
 * RowCounts and Return look up the subsets of a dealt hand and add and subtract them over
 * supersets, which leaves the draws that bring back no discard. Subsets are addressed by colex
 * index, so NextSubset, IndexWithout, SubsetIndexes and the pay table must share one order.
 */
#include "rules/analyzer.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <thread>

#include "rules/hold_sums.hpp"

namespace cw::rules {
namespace {

__extension__ typedef __int128 Exact;

// The colex successor of an ascending subset of 0..n-1; false after the last one.
bool NextSubset(int* c, int size, int n) {
  // The lowest card with room below its neighbour steps up and those under it restart from 0:
  // {0,1,2} goes to {0,1,3}, then {0,2,3}, then {1,2,3}.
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

// Colex index of the subset `c` (ascending, `size` long) without its element at `drop`.
std::int64_t IndexWithout(const int* c, int size, int drop) {
  std::int64_t index = 0;
  for (int i = 0; i < size; ++i) {
    // Cards above the gap move down one place, so they count with i in place of i + 1: {0,2,3}
    // without its first card is C(2,1) + C(3,2) = 5.
    if (i < drop) index += Choose(c[i], i + 1);
    if (i > drop) index += Choose(c[i], i);
  }
  return index;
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

}  // namespace

struct Analyzer::Dealt {
  std::array<int, 5> cards;  // ascending deck indexes
  std::int64_t weight;       // dealt hands of the same suit pattern
};

// cards_ is read from table_, so table_ has to be declared ahead of it in the class.
Analyzer::Analyzer(const VariantFields& variant, int threads)
    : variant_(variant),
      table_(variant, threads),
      rows_(static_cast<int>(variant.reward_type.size())),
      cards_(table_.deckSize()) {
  const auto rows = static_cast<std::size_t>(rows_);
  for (int size = 0; size <= 4; ++size) {
    counts_[static_cast<std::size_t>(size)].assign(
        static_cast<std::size_t>(Choose(cards_, size)) * rows, 0);
  }
  // Every final hand adds its row to each of its five 4-card subsets...
  {
    int c[5] = {0, 1, 2, 3, 4};
    std::int64_t index = 0;
    std::vector<std::uint32_t>& four = counts_[4];
    do {
      const int row = table_.RowAt(index++);
      // A negative row is a hand that pays nothing. The index has already moved on, and continue
      // still runs NextSubset, so the two stay in step.
      if (row < 0) continue;
      for (int drop = 0; drop < 5; ++drop) {
        ++four[static_cast<std::size_t>(IndexWithout(c, 5, drop)) * rows +
               static_cast<std::size_t>(row)];
      }
    } while (NextSubset(c, 5, cards_));
  }
  // ...and each smaller subset collects from the subsets one card larger, each final hand
  // reaching it through 5 - size of them.
  for (int size = 3; size >= 0; --size) {
    const std::vector<std::uint32_t>& upper = counts_[static_cast<std::size_t>(size + 1)];
    std::vector<std::uint32_t>& lower = counts_[static_cast<std::size_t>(size)];
    int c[5] = {0, 1, 2, 3, 4};
    std::int64_t index = 0;
    do {
      const std::uint32_t* from = &upper[static_cast<std::size_t>(index++) * rows];
      for (int drop = 0; drop <= size; ++drop) {
        std::uint32_t* to =
            &lower[static_cast<std::size_t>(IndexWithout(c, size + 1, drop)) * rows];
        for (std::size_t r = 0; r < rows; ++r) to[r] += from[r];
      }
    } while (NextSubset(c, size + 1, cards_));
    // Exact only once the whole pass is summed: a 3-card subset meets each final hand through two
    // 4-card subsets, so its sum is halved.
    for (std::uint32_t& count : lower) count /= static_cast<std::uint32_t>(5 - size);
  }
  for (std::size_t size = 0; size <= 4; ++size) {
    const std::size_t subsets = counts_[size].size() / rows;
    full_[size].assign(subsets, 0);
    unit_[size].assign(subsets, 0);
    for (std::size_t s = 0; s < subsets; ++s) {
      for (std::size_t r = 0; r < rows; ++r) {
        const std::int64_t n = counts_[size][s * rows + r];
        full_[size][s] += n * variant_.reward_full[r];
        unit_[size][s] += n * variant_.reward_unit[r];
      }
    }
  }
}

// Valid for sizes 0 to 4; a full five-card hand has no counters here, and callers read its row
// from table_.
const std::uint32_t* Analyzer::Counts(int size, std::int64_t index) const {
  return &counts_[static_cast<std::size_t>(size)]
                 [static_cast<std::size_t>(index) * static_cast<std::size_t>(rows_)];
}

namespace {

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

}  // namespace

void Analyzer::SubsetSums(const std::array<std::int64_t, 32>& index,
                          const std::array<int, 32>& size, std::array<std::int64_t, 32>& full,
                          std::array<std::int64_t, 32>& unit) const {
  for (unsigned m = 0; m < 31; ++m) {
    const auto s = static_cast<std::size_t>(size[m]);
    full[m] = full_[s][static_cast<std::size_t>(index[m])];
    unit[m] = unit_[s][static_cast<std::size_t>(index[m])];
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
  // The sums so far include final hands that bring discards back. With four cards held on a
  // 52-card deck, 48 final hands contain them; taking out the dealt hand leaves the 47 real draws.
  SupersetMobius(full);
  SupersetMobius(unit);
  for (unsigned m = 0; m < 32; ++m) {
    // Bits of m follow deck order and the caller's mask follows dealt order: if the lowest card
    // was dealt third, order[0] is 2 and m = 1 becomes mask 4.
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
  // counts stays as it was on false; on true it has one extra entry at the end for draws that pay
  // nothing.
  if (!table_.PositionIndexes(dealt, indexes) || mask > 31) return false;
  counts.assign(static_cast<std::size_t>(rows_) + 1, 0);
  // Final hands hold every held card and none of the discards.
  const int held = std::popcount(mask);
  // Adding 1 and putting the held bits back walks the supersets in rising order: mask 22 gives 22,
  // 23, 30, 31, then 54 ends the loop.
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
    // One extra card is subtracted, two are added back, and so on, so a final hand with any
    // discard in it cancels out.
    const std::int64_t sign = (std::popcount(super) - held) % 2 == 0 ? 1 : -1;
    std::int64_t index = 0;
    for (int i = 0; i < n; ++i) index += Choose(subset[static_cast<std::size_t>(i)], i + 1);
    if (n == 5) {
      const int row = table_.RowAt(index);
      if (row >= 0) counts[static_cast<std::size_t>(row)] += sign;
    } else {
      const std::uint32_t* from = Counts(n, index);
      for (int r = 0; r < rows_; ++r) counts[static_cast<std::size_t>(r)] += sign * from[r];
    }
  }
  std::int64_t paying = 0;
  for (int r = 0; r < rows_; ++r) paying += counts[static_cast<std::size_t>(r)];
  counts[static_cast<std::size_t>(rows_)] = Choose(cards_ - 5, 5 - held) - paying;
  return true;
}

// Sums stay in integers until the last division, so the result does not depend on how many threads
// share the work. A thread count below 1 is taken as 1.
VariantReturn Analyzer::Return(int threads) const {
  // One dealt hand per suit pattern: the one whose suits' rank sets come in non-increasing order,
  // weighted by how many suit relabellings give distinct hands. With two jokers a hand holding
  // one of them stands for both.
  const int jokers = variant_.isJoker;
  std::vector<Dealt> dealt;
  {
    int c[5] = {0, 1, 2, 3, 4};
    do {
      std::array<unsigned, 4> suits{};
      int jokersHeld = 0;
      bool secondJokerAlone = false;
      for (int i = 0; i < 5; ++i) {
        if (c[i] < jokers) {
          ++jokersHeld;
          continue;
        }
        // Jokers take the lowest deck indexes and the suits follow in blocks of 13: natural card
        // 27 is suit 2, rank bit 1.
        const int natural = c[i] - jokers;
        suits[static_cast<std::size_t>(natural / 13)] |= 1u << (natural % 13);
      }
      if (jokers == 2 && jokersHeld == 1 && c[0] == 1) secondJokerAlone = true;
      if (secondJokerAlone || suits[0] < suits[1] || suits[1] < suits[2] || suits[2] < suits[3]) {
        continue;
      }
      // 24 is 4!, and each run of equal rank sets divides it by the run's factorial: a natural
      // flush leaves three suits empty, so it stands for 24 / 3! = 4 hands.
      std::int64_t weight = 24;
      for (std::size_t i = 0; i < 4;) {
        std::size_t run = 1;
        while (i + run < 4 && suits[i + run] == suits[i]) ++run;
        for (std::size_t f = 2; f <= run; ++f) weight /= static_cast<std::int64_t>(f);
        i += run;
      }
      if (jokers == 2 && jokersHeld == 1) weight *= 2;
      dealt.push_back({{c[0], c[1], c[2], c[3], c[4]}, weight});
    } while (NextSubset(c, 5, cards_));
  }

  // Hold totals over different draw counts are brought to one denominator.
  std::int64_t common = 1;
  // For 47 undealt cards this is 7669695, so a four-card hold with its 47 draws is scaled by
  // 163185, with no remainder.
  for (int k = 0; k <= 5; ++k) common = std::lcm(common, Choose(cards_ - 5, k));
  const auto rows = static_cast<std::size_t>(rows_);

  struct Sums {
    Exact pay[2] = {0, 0};
    std::vector<Exact> rowCount[2];
  };
  // Reads the shared tables and writes only to its own Sums, so the workers need no lock.
  auto work = [&](std::size_t begin, std::size_t end, Sums& sums) {
    for (auto& r : sums.rowCount) r.assign(rows, 0);
    std::array<std::int64_t, 32> index{};
    std::array<int, 32> size{};
    std::array<std::int64_t, 32> total[2];
    std::vector<std::int64_t> draws(rows);
    for (std::size_t d = begin; d < end; ++d) {
      const Dealt& hand = dealt[d];
      SubsetIndexes(hand.cards, index, size);
      SubsetSums(index, size, total[0], total[1]);
      SupersetMobius(total[0]);
      SupersetMobius(total[1]);
      for (int scale = 0; scale < 2; ++scale) {
        const std::array<std::int64_t, 32>& t = total[scale];
        unsigned best = 0;
        for (unsigned m = 1; m < 32; ++m) {
          if (BetterTotal(t[m], Choose(cards_ - 5, 5 - size[m]), m, t[best],
                          Choose(cards_ - 5, 5 - size[best]), best)) {
            best = m;
          }
        }
        const Exact scaleUp =
            static_cast<Exact>(hand.weight) * (common / Choose(cards_ - 5, 5 - size[best]));
        sums.pay[scale] += scaleUp * t[best];
        // The best hold's draws per row, in plain integers (at most C(54, 5) of them), scaled once.
        std::fill(draws.begin(), draws.end(), 0);
        // The same alternating walk as in RowCounts, but the cards are already ascending, so the
        // stored indexes serve.
        for (unsigned super = best; super < 32; super = (super + 1) | best) {
          const std::int64_t sign = (size[super] - size[best]) % 2 != 0 ? -1 : 1;
          if (super == 31) {
            const int row = table_.RowAt(index[31]);
            if (row >= 0) draws[static_cast<std::size_t>(row)] += sign;
            continue;
          }
          const std::uint32_t* from = Counts(size[super], index[super]);
          for (std::size_t r = 0; r < rows; ++r) draws[r] += sign * from[r];
        }
        for (std::size_t r = 0; r < rows; ++r) {
          if (draws[r] != 0) sums.rowCount[scale][r] += scaleUp * draws[r];
        }
      }
    }
  };

  const int workers = std::max(1, std::min(threads, static_cast<int>(dealt.size())));
  std::vector<Sums> partial(static_cast<std::size_t>(workers));
  std::vector<std::thread> pool;
  // Rounded up, so late workers may get a short or empty range: 5 hands among 4 workers split as
  // 2, 2, 1, 0.
  const std::size_t chunk =
      (dealt.size() + static_cast<std::size_t>(workers) - 1) / static_cast<std::size_t>(workers);
  for (int w = 0; w < workers; ++w) {
    const std::size_t begin = std::min(dealt.size(), chunk * static_cast<std::size_t>(w));
    const std::size_t end = std::min(dealt.size(), begin + chunk);
    if (w + 1 == workers) {
      work(begin, end, partial[static_cast<std::size_t>(w)]);
    } else {
      pool.emplace_back(work, begin, end, std::ref(partial[static_cast<std::size_t>(w)]));
    }
  }
  for (std::thread& t : pool) t.join();

  VariantReturn result;
  result.dealtClasses = static_cast<std::int64_t>(dealt.size());
  // The class weights add up to this number of dealt hands, which makes the quotients below
  // averages per hand.
  const long double dealtHands = static_cast<long double>(Choose(cards_, 5));
  const long double denominator = dealtHands * static_cast<long double>(common);
  for (int scale = 0; scale < 2; ++scale) {
    Exact pay = 0;
    std::vector<Exact> rowCount(rows, 0);
    for (const Sums& s : partial) {
      pay += s.pay[scale];
      for (std::size_t r = 0; r < rows; ++r) rowCount[r] += s.rowCount[scale][r];
    }
    ScaleReturn& out = scale == 0 ? result.maxBet : result.oneCredit;
    // Full pay is for five credits, so it is brought back to one.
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
