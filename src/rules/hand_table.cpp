#include "rules/hand_table.hpp"

#include <algorithm>
#include <thread>

#include "rules/fast_evaluator.hpp"

namespace cw::rules {

HandTable::HandTable(const VariantFields& variant, int threads)
    : deck_(BuildDeck(variant.isJoker, variant.isDeuce)) {
  const int n = deckSize();
  rows_.resize(static_cast<std::size_t>(Choose(n, 5)));
  const FastEvaluator evaluator(variant);
  // Colex order: the hands whose highest card is e start at C(e, 5) and count up from there; the
  // keys of the outer cards are added once per loop.
  auto fill = [&](int e) {
    auto index = static_cast<std::size_t>(Choose(e, 5));
    const CardKey ke = evaluator.IndexKey(e);
    for (int d = 3; d < e; ++d) {
      const CardKey kd = ke + evaluator.IndexKey(d);
      for (int c = 2; c < d; ++c) {
        const CardKey kc = kd + evaluator.IndexKey(c);
        for (int b = 1; b < c; ++b) {
          const CardKey kb = kc + evaluator.IndexKey(b);
          for (int a = 0; a < b; ++a) {
            rows_[index++] =
                static_cast<std::int8_t>(evaluator.RowOfKey(kb + evaluator.IndexKey(a)));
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
