/*
 * Fills a table with the pay row of every five-card subset of a variant's deck, then answers
 * lookups in it. The constructor adds up per-card keys through nested loops, so each stored row
 * costs one small table read, and its threads share one vector but write separate ranges. A lookup
 * by card codes finds their deck indexes, sorts them and ranks the subset to reach its slot.
 */
#include "rules/hand_table.hpp"

#include <algorithm>
#include <thread>

#include "rules/fast_evaluator.hpp"

namespace cw::rules {

HandTable::HandTable(const VariantFields& variant, int threads)
    : deck_(BuildDeck(variant.isJoker, variant.isDeuce)) {
  const int n = deckSize();
  // Sized in full before any thread starts, because the threads write by index and the vector must
  // not move.
  rows_.resize(static_cast<std::size_t>(Choose(n, 5)));
  const FastEvaluator evaluator(variant);
  std::vector<CardKey> keys;
  for (int code : deck_) keys.push_back(FastEvaluator::Key(code));
  // Colex order: the hands whose highest card is e start at C(e, 5) and count up from there; the
  // keys of the outer cards are combined once per loop.
  auto fill = [&](int e) {
    // For e = 5 the hands fill slots 1 to 5, and e = 6 starts at C(6, 5) = 6, so no two values of
    // e share a slot.
    auto index = static_cast<std::size_t>(Choose(e, 5));
    const CardKey ke = keys[static_cast<std::size_t>(e)];
    for (int d = 3; d < e; ++d) {
      const CardKey kd = keys[static_cast<std::size_t>(d)];
      const std::uint32_t rankD = ke.rank + kd.rank;
      const std::uint32_t suitD = ke.suit & kd.suit;
      for (int c = 2; c < d; ++c) {
        const std::uint32_t rankC = rankD + keys[static_cast<std::size_t>(c)].rank;
        const std::uint32_t suitC = suitD & keys[static_cast<std::size_t>(c)].suit;
        for (int b = 1; b < c; ++b) {
          const std::uint32_t rankB = rankC + keys[static_cast<std::size_t>(b)].rank;
          const std::uint32_t suitB = suitC & keys[static_cast<std::size_t>(b)].suit;
          for (int a = 0; a < b; ++a) {
            // The nesting must keep the lowest card innermost, or the running index would no
            // longer agree with SubsetIndex.
            rows_[index++] = static_cast<std::int8_t>(
                evaluator.RowOfKeys(rankB + keys[static_cast<std::size_t>(a)].rank,
                                    suitB & keys[static_cast<std::size_t>(a)].suit));
          }
        }
      }
    }
  };
  // Threads take every workers-th highest card, which evens out their shares.
  const int workers = std::clamp(threads, 1, 16);
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (int e = 4 + w; e < n; e += workers) fill(e);
    });
  }
  for (int e = 4; e < n; e += workers) fill(e);
  // The threads use the local evaluator and keys by reference, so they must end before the
  // constructor returns.
  for (std::thread& t : pool) t.join();
}

bool HandTable::PositionIndexes(const Hand& codes, std::array<int, 5>& indexes) const {
  return DeckPositions(deck_, codes, indexes);
}

bool HandTable::Indexes(const Hand& codes, std::array<int, 5>& ascending) const {
  if (!PositionIndexes(codes, ascending)) return false;
  // SubsetIndex pairs the i-th index with C(index, i + 1), so unsorted indexes would give another
  // hand's slot.
  std::sort(ascending.begin(), ascending.end());
  return true;
}

int HandTable::Row(const Hand& codes) const {
  std::array<int, 5> ascending{};
  if (!Indexes(codes, ascending)) return -1;
  return RowOfIndexes(ascending);
}

}  // namespace cw::rules
