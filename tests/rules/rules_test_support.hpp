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

// Calls visit(hand, deckIndexes) for every 5-card hand of the deck in lexicographic order of
// the ascending deck indexes; jokers are distinct cards.
template <class Visit>
void ForEveryHandIndexed(const std::vector<int>& deck, Visit visit) {
  const int n = static_cast<int>(deck.size());
  Hand hand{};
  std::array<int, 5> at{};
  auto code = [&](int i) { return deck[static_cast<std::size_t>(i)]; };
  for (at[0] = 0; at[0] < n; ++at[0]) {
    hand[0] = code(at[0]);
    for (at[1] = at[0] + 1; at[1] < n; ++at[1]) {
      hand[1] = code(at[1]);
      for (at[2] = at[1] + 1; at[2] < n; ++at[2]) {
        hand[2] = code(at[2]);
        for (at[3] = at[2] + 1; at[3] < n; ++at[3]) {
          hand[3] = code(at[3]);
          for (at[4] = at[3] + 1; at[4] < n; ++at[4]) {
            hand[4] = code(at[4]);
            visit(hand, at);
          }
        }
      }
    }
  }
}

template <class Visit>
void ForEveryHand(const std::vector<int>& deck, Visit visit) {
  ForEveryHandIndexed(deck, [&](const Hand& hand, const std::array<int, 5>&) { visit(hand); });
}

// The row of hand type `type` in a variant's list; -1 when the variant does not pay it.
inline int RowOf(const VariantFields& variant, int type) {
  for (std::size_t row = 0; row < variant.reward_type.size(); ++row) {
    if (variant.reward_type[row] == type) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace cw::rules::testing
