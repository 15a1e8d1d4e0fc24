#include "rules/card.hpp"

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

}  // namespace cw::rules
