#pragma once

#include <array>
#include <random>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::rules::testing {

// A seeded uniform source with the engine's Range contract.
class SeededRandom {
 public:
  explicit SeededRandom(unsigned seed) : engine_(seed) {}
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine_); }

 private:
  std::mt19937 engine_;
};

// The decks a variant can have: its jokers and whether its deuces are wild.
struct DeckKind {
  int isJoker;
  bool isDeuce;
};

inline std::vector<GAME> GamesWithDeck(DeckKind deck) {
  std::vector<GAME> games;
  for (int g = 0; g < GAMES; ++g) {
    const VariantInfo& info = Variant(static_cast<GAME>(g));
    if (info.isJoker == deck.isJoker && info.isDeuce == deck.isDeuce) {
      games.push_back(static_cast<GAME>(g));
    }
  }
  return games;
}

// Calls visit(hand) for every 5-card hand of the deck, jokers being distinct cards.
template <class Visit>
void ForEveryHand(const std::vector<int>& deck, Visit visit) {
  const int n = static_cast<int>(deck.size());
  Hand hand{};
  auto at = [&](int i) { return deck[static_cast<std::size_t>(i)]; };
  for (int a = 0; a < n; ++a) {
    hand[0] = at(a);
    for (int b = a + 1; b < n; ++b) {
      hand[1] = at(b);
      for (int c = b + 1; c < n; ++c) {
        hand[2] = at(c);
        for (int d = c + 1; d < n; ++d) {
          hand[3] = at(d);
          for (int e = d + 1; e < n; ++e) {
            hand[4] = at(e);
            visit(hand);
          }
        }
      }
    }
  }
}

// The row of hand type `type` in a variant's list; -1 when the variant does not pay it.
inline int RowOf(const VariantFields& variant, int type) {
  for (std::size_t row = 0; row < variant.reward_type.size(); ++row) {
    if (variant.reward_type[row] == type) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace cw::rules::testing
