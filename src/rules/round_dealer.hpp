#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rules/card.hpp"
#include "rules/deal_fairness.hpp"
#include "rules/round_seed.hpp"

namespace cw::rules {

// Every card of one round, in the order they come from its seed: the first hand, then each
// hand's replacements in hand and position order, then five cards for each double-up pick.
// The game deals through one of these per round; a test puts a dealer of its own in its place
// to show what the audit catches.
class RoundDealer {
 public:
  explicit RoundDealer(const RoundSeed& seed) : _stream(seed) {}
  virtual ~RoundDealer() = default;
  RoundDealer(const RoundDealer&) = delete;
  RoundDealer& operator=(const RoundDealer&) = delete;

  // A fresh deck of the kind into `deck`, less the first hand's five cards, which are returned.
  virtual Hand DealFirst(DeckKind kind, std::vector<int>& deck);
  // Each hand's replacements from its own copy of `deck`.
  virtual void DrawAll(const std::vector<int>& deck, std::vector<Hand>& cards,
                       std::span<const std::array<bool, 5>> held);
  // A double-up pick's five cards from a fresh plain deck into `deck`: the dealer's first.
  virtual Hand DealPick(std::vector<int>& deck);

  // A uniform index in [minInclusive, maxExclusive): what every card above is drawn with.
  virtual int Range(int minInclusive, int maxExclusive) {
    return _stream.Range(minInclusive, maxExclusive);
  }

 private:
  SeedStream _stream;
};

// One replacement card of a round as the history keeps it: the card, the hand it went to, the
// position it filled and how many cards that hand's copy of the deck held when it was drawn.
struct DrawnCard {
  int card = 0;
  int hand = 0;
  int position = 0;
  int left = 0;
  bool operator==(const DrawnCard&) const = default;
};

// What one round dealt from its deck: the first hand's five cards and every replacement of
// every hand, in the order drawn.
struct DeckRound {
  Hand first{};
  int hands = 0;
  std::vector<DrawnCard> draws;
  bool operator==(const DeckRound&) const = default;
};

// The record of a round from its finished rows (row 0's dealt cards given apart, since the
// draw replaces them) and the positions each hand held.
DeckRound RecordDeckRound(DeckKind kind, const Hand& dealt, const std::vector<Hand>& cards,
                          std::span<const std::array<bool, 5>> held);

// The positions a round's first hand held, from its record: those no hand replaced. With no
// draws at all, every position.
std::array<bool, 5> HeldOf(const DeckRound& round);

// The round a seed deals, for checking a recorded one: the same deck, hands and holds, and
// `picks` double-up picks.
struct ReplayedRound {
  DeckRound round;
  std::vector<Hand> picks;
};
ReplayedRound ReplayRound(const RoundSeed& seed, DeckKind kind, int hands,
                          const std::array<bool, 5>& held, int picks);

// The record packed for the store: the first hand's five deck indexes, the hand count, then two
// bytes per replacement (deck index, position, cards left, whether it starts a new hand).
std::vector<std::uint8_t> PackDeckRound(DeckKind kind, const DeckRound& round);
// Nothing when the bytes are not a record of that deck.
std::optional<DeckRound> UnpackDeckRound(DeckKind kind, std::span<const std::uint8_t> bytes);

}  // namespace cw::rules
