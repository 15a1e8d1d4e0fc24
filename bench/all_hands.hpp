/*
 * Lists the five-card combinations of a variant's deck in memory, for benchmarks to run through.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::bench {

// Every 5-card hand of the variant's deck, in deal order.
inline std::vector<rules::Hand> AllHands(const rules::VariantFields& v) {
  const std::vector<int> deck = rules::BuildDeck(v.isJoker, v.isDeuce);
  const int n = static_cast<int>(deck.size());
  std::vector<rules::Hand> hands;
  auto at = [&](int i) { return deck[static_cast<std::size_t>(i)]; };
  // Each index starts one past the index outside it, so no combination repeats: 52 cards give
  // 2,598,960 hands.
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      for (int c = b + 1; c < n; ++c)
        for (int d = c + 1; d < n; ++d)
          for (int e = d + 1; e < n; ++e) hands.push_back({at(a), at(b), at(c), at(d), at(e)});
  return hands;
}

}  // namespace cw::bench
