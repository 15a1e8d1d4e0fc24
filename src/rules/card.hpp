#pragma once

#include <array>
#include <concepts>
#include <span>
#include <vector>

namespace cw::rules {

// A card is one integer: suit * 100 + rank (suits 1..4, ranks 2..14 with 14 the ace), a wild
// deuce is suit * 100 + 1 and a joker is 0. Ranks 0 and 1 are the wild ranks.
using Hand = std::array<int, 5>;

inline constexpr int kJoker = 0;
inline constexpr int kWildDeuceRank = 1;
inline constexpr int kAce = 14;

constexpr int Rank(int code) {
  return code % 100;
}
constexpr int Suit(int code) {
  return code / 100;
}
constexpr bool IsWild(int code) {
  return Rank(code) <= kWildDeuceRank;
}
constexpr int CardCode(int suit, int rank) {
  return suit * 100 + rank;
}

// Anything with `int Range(int minInclusive, int maxExclusive)`, uniform over the range: the
// engine's random in the game, a seeded generator in tests.
template <class R>
concept RandomSource = requires(R& random, int lo, int hi) {
  { random.Range(lo, hi) } -> std::convertible_to<int>;
};

// The deck of a variant: its jokers first, then suit by suit the ranks 2..14, deuces coded wild
// when the variant says so. 52 + isJoker cards.
std::vector<int> BuildDeck(int isJoker, bool isDeuce);

// The 52 natural cards, for the double-up.
std::vector<int> BuildPlainDeck();

// The deck position of each card of `codes`, a card that stands twice in the deck (two jokers)
// taking a different position each time. False when a card is not in the deck often enough.
[[nodiscard]] bool DeckPositions(std::span<const int> deck, const Hand& codes,
                                 std::array<int, 5>& indexes);

// Takes a uniformly chosen card out of a non-empty list: the code at a random index, then the
// first element equal to it is removed (for two jokers either one, which is the same).
template <RandomSource R>
int DrawCard(std::vector<int>& list, R& random) {
  const int index = static_cast<int>(random.Range(0, static_cast<int>(list.size())));
  const int code = list[static_cast<std::size_t>(index)];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == code) {
      list.erase(it);
      break;
    }
  }
  return code;
}

// The first hand of a deal: five cards drawn in position order; the deck keeps the rest.
template <RandomSource R>
Hand DealFirstHand(std::vector<int>& deck, R& random) {
  Hand hand{};
  for (int& card : hand) card = DrawCard(deck, random);
  return hand;
}

// The draw of every hand: `cards` gets one row per entry of `held`, row 0 being the dealt hand
// already there. Each hand draws its replacements from its own copy of `deck`, which itself does
// not change; a held position takes the dealt card.
template <RandomSource R>
void DrawEveryHand(const std::vector<int>& deck, std::vector<Hand>& cards,
                   std::span<const std::array<bool, 5>> held, R& random) {
  const Hand first = cards.empty() ? Hand{} : cards[0];
  cards.resize(held.size());
  std::vector<int> copy;
  copy.reserve(deck.size());
  for (std::size_t h = 0; h < held.size(); ++h) {
    copy.assign(deck.begin(), deck.end());
    for (std::size_t position = 0; position < 5; ++position) {
      cards[h][position] = held[h][position] ? first[position] : DrawCard(copy, random);
    }
  }
}

}  // namespace cw::rules
