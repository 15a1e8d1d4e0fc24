/*
 * Deals a round's cards from its seed, turns the finished rows into a record, and packs that
 * record into bytes and back. The first deal, the draws and the picks share the dealer's one
 * stream, so they must run in that order for a seed to give the same cards again; ReplayRound
 * keeps to it. Packing names a card by its place in the deck, so unpacking needs the same deck
 * kind.
 */
#include "rules/round_dealer.hpp"

#include <algorithm>

namespace cw::rules {

namespace {

// Deck index of a code: its first place in the deck's order; -1 when it is not in it.
int DeckIndex(const std::vector<int>& deck, int code) {
  const auto at = std::find(deck.begin(), deck.end(), code);
  return at == deck.end() ? -1 : static_cast<int>(at - deck.begin());
}

}  // namespace

Hand RoundDealer::DealFirst(DeckKind kind, std::vector<int>& deck) {
  // The dealer passes itself as the source of chance, so an overriding Range decides these cards
  // too.
  deck = BuildDeck(kind.isJoker, kind.isDeuce);
  return DealFirstHand(deck, *this);
}

void RoundDealer::DrawAll(const std::vector<int>& deck, std::vector<Hand>& cards,
                          std::span<const std::array<bool, 5>> held) {
  DrawEveryHand(deck, cards, held, *this);
}

Hand RoundDealer::DealPick(std::vector<int>& deck) {
  deck = BuildPlainDeck();
  return DealFirstHand(deck, *this);
}

DeckRound RecordDeckRound(DeckKind kind, const Hand& dealt, const std::vector<Hand>& cards,
                          std::span<const std::array<bool, 5>> held) {
  DeckRound round;
  round.first = dealt;
  round.hands = static_cast<int>(cards.size());
  // Cards left after the first five: 47 without a joker, 48 with one. A hand that replaces three
  // cards from 47 records 47, 46 and 45, and the next hand starts at 47 again.
  const int afterDeal = 52 + kind.isJoker - 5;
  for (std::size_t h = 0; h < cards.size() && h < held.size(); ++h) {
    int drawn = 0;
    for (int position = 0; position < 5; ++position) {
      const auto p = static_cast<std::size_t>(position);
      if (held[h][p]) continue;
      round.draws.push_back({cards[h][p], static_cast<int>(h), position, afterDeal - drawn});
      ++drawn;
    }
  }
  return round;
}

std::array<bool, 5> HeldOf(const DeckRound& round) {
  std::array<bool, 5> held{true, true, true, true, true};
  for (const DrawnCard& draw : round.draws) {
    // Draws lie in hand order, so the first one of another hand ends the search.
    if (draw.hand != 0) break;
    if (draw.position >= 0 && draw.position < 5)
      held[static_cast<std::size_t>(draw.position)] = false;
  }
  return held;
}

ReplayedRound ReplayRound(const RoundSeed& seed, DeckKind kind, int hands,
                          const std::array<bool, 5>& held, int picks) {
  RoundDealer dealer(seed);
  std::vector<int> deck;
  const Hand dealt = dealer.DealFirst(kind, deck);
  std::vector<Hand> cards(1, dealt);
  // A negative hand count becomes zero before the cast, which would otherwise make it huge.
  const std::vector<std::array<bool, 5>> heldByHand(static_cast<std::size_t>(std::max(hands, 0)),
                                                    held);
  dealer.DrawAll(deck, cards, heldByHand);
  ReplayedRound replayed{RecordDeckRound(kind, dealt, cards, heldByHand), {}};
  for (int pick = 0; pick < picks; ++pick) replayed.picks.push_back(dealer.DealPick(deck));
  return replayed;
}

std::vector<std::uint8_t> PackDeckRound(DeckKind kind, const DeckRound& round) {
  const std::vector<int> deck = BuildDeck(kind.isJoker, kind.isDeuce);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(6 + 2 * round.draws.size());
  for (const int code : round.first)
    bytes.push_back(static_cast<std::uint8_t>(DeckIndex(deck, code)));
  bytes.push_back(static_cast<std::uint8_t>(round.hands));
  int lastHand = -1;
  for (const DrawnCard& draw : round.draws) {
    // Bits 0 to 5 hold the deck index, 6 to 8 the position, 9 to 14 the cards left; bit 15 marks a
    // new hand. Index 10 at position 2 with 47 left, starting a hand, gives 0xDE8A, stored as 8A
    // DE.
    const unsigned word = static_cast<unsigned>(DeckIndex(deck, draw.card) & 0x3F) |
                          static_cast<unsigned>(draw.position & 0x7) << 6 |
                          static_cast<unsigned>(draw.left & 0x3F) << 9 |
                          (draw.hand != lastHand ? 1u << 15 : 0u);
    lastHand = draw.hand;
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

std::optional<DeckRound> UnpackDeckRound(DeckKind kind, std::span<const std::uint8_t> bytes) {
  const std::vector<int> deck = BuildDeck(kind.isJoker, kind.isDeuce);
  // Testing the size first keeps the subtraction from wrapping; six bytes alone are a round
  // without draws.
  if (bytes.size() < 6 || (bytes.size() - 6) % 2 != 0) return std::nullopt;
  DeckRound round;
  for (std::size_t i = 0; i < 5; ++i) {
    if (bytes[i] >= deck.size()) return std::nullopt;
    round.first[i] = deck[bytes[i]];
  }
  round.hands = bytes[5];
  round.draws.reserve((bytes.size() - 6) / 2);
  int hand = -1;
  for (std::size_t at = 6; at < bytes.size(); at += 2) {
    const unsigned word = bytes[at] | static_cast<unsigned>(bytes[at + 1]) << 8;
    const unsigned index = word & 0x3F;
    const int position = static_cast<int>(word >> 6 & 0x7);
    // Positions 5 to 7 fit the three bits but name no card of a hand.
    if (index >= deck.size() || position > 4) return std::nullopt;
    // Hand numbers are not stored but counted from the start bits; the first word opens hand 0
    // with or without its bit.
    if ((word >> 15) != 0 || hand < 0) ++hand;
    if (hand >= round.hands) return std::nullopt;
    round.draws.push_back({deck[index], hand, position, static_cast<int>(word >> 9 & 0x3F)});
  }
  return round;
}

}  // namespace cw::rules
