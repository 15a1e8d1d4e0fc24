/*
 * Builds the ordered decks that deals draw from, and maps the codes of a hand back to positions in
 * such a deck.
 */
#include "rules/card.hpp"

#include <algorithm>

namespace cw::rules {

std::vector<int> BuildDeck(int isJoker, bool isDeuce) {
  std::vector<int> deck;
  deck.reserve(static_cast<std::size_t>(52 + (isJoker > 0 ? isJoker : 0)));
  for (int j = 0; j < isJoker; ++j) deck.push_back(kJoker);
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 2; rank <= kAce; ++rank) {
      deck.push_back(CardCode(suit, rank == 2 && isDeuce ? kWildDeuceRank : rank));
    }
  }
  return deck;
}

std::vector<int> BuildPlainDeck() {
  return BuildDeck(0, false);
}

bool DeckPositions(std::span<const int> deck, const Hand& codes, std::array<int, 5>& indexes) {
  const int n = static_cast<int>(deck.size());
  for (std::size_t i = 0; i < 5; ++i) {
    // The first deck position of this code not already taken by an earlier card of the hand.
    int found = -1;
    for (int k = 0; k < n && found < 0; ++k) {
      if (deck[static_cast<std::size_t>(k)] != codes[i]) continue;
      const auto end = indexes.begin() + static_cast<std::ptrdiff_t>(i);
      // Only the first i entries are searched, since this call has not set the later ones. With
      // two jokers leading the deck, a hand holding both gets positions 0 and 1.
      if (std::find(indexes.begin(), end, k) == end) found = k;
    }
    if (found < 0) return false;
    indexes[i] = found;
  }
  return true;
}

}  // namespace cw::rules
