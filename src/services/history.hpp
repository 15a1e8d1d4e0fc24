#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cw {

// One double-up pick on a round's win, as it was decided.
struct DoublePick {
  int dealer = 0;          // card code of the dealer's card
  int picked = 0;          // card code of the player's card
  bool won = false;        // the stake was doubled (else lost)
  std::int64_t stake = 0;  // credits at stake

  bool operator==(const DoublePick&) const = default;
};

// How many hands of a round made one paying hand type.
struct HandTypeCount {
  int type = 0;  // hand-type index
  int count = 0;

  bool operator==(const HandTypeCount&) const = default;
};

// One finished round as the player's history keeps it. Card codes as everywhere in the game.
struct RoundRecord {
  std::int64_t id = 0;                // given by the store, rising with every round appended
  std::string variant;                // the variant's enumeration name
  std::int64_t time = 0;              // UTC ticks (100 ns) when the round was paid
  std::int64_t denom = 0;             // coins per credit
  int bet = 0;                        // credits per hand
  int hands = 0;                      // hands played
  std::array<int, 5> dealt{};         // the first hand as dealt
  std::array<bool, 5> held{};         // the positions held for the draw
  std::array<int, 5> drawn{};         // the first hand's final cards
  std::vector<HandTypeCount> counts;  // paying hand types over all hands, in pay-table order
  std::int64_t payout = 0;            // credits the draw paid
  std::int64_t cashAfter = 0;         // coins after the round and its picks so far
  std::vector<DoublePick> picks;      // in the order taken

  bool operator==(const RoundRecord&) const = default;
};

// The cards one round dealt from its deck and the seed they came from, kept apart from the rounds
// and for many more of them, so that the audit and the check of the seeds see every card.
struct DealRecord {
  std::int64_t roundId = 0;         // the round of the history it belongs to
  int isJoker = 0;                  // the deck: its jokers
  bool isDeuce = false;             // and whether its deuces are wild
  std::string commitment;           // SHA-256 of the seed's hex text, shown before the deal
  std::string seed;                 // the seed's hex text once revealed; empty before
  std::vector<std::uint8_t> cards;  // the first hand and every replacement, packed
  // Each double-up pick's cards, the dealer's and the player's, in the order taken: kept with
  // the deal, so its check does not end with the round's row.
  std::vector<std::array<int, 2>> picks;

  bool operator==(const DealRecord&) const = default;
};

// The audit's counts of every kept deal, kept by the store beside the deals and brought up to
// date in the same step as each deal comes and goes, so that the audit needs no pass over them.
// The counts are the caller's bytes: the store only keeps them.
class IDealTally {
 public:
  virtual ~IDealTally() = default;
  // `counts` (empty: those of no deal) with `added` counted in and `removed` taken out; nothing
  // when `counts` cannot be read or do not hold what is taken out.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> Update(
      std::span<const std::uint8_t> counts, std::span<const DealRecord> added,
      std::span<const DealRecord> removed) const = 0;
};

struct DealTallyRead {
  std::vector<std::uint8_t> counts;
  bool rebuilt = false;  // made afresh from every kept deal (and kept, when it could be written)
};

// The player's history of finished rounds, newest kept, oldest dropped beyond kKeptRounds.
// Writes are separate from the money: a failed one loses history, never coins.
class IHistory {
 public:
  static constexpr std::size_t kKeptRounds = 1000;

  virtual ~IHistory() = default;
  // Stores a round in one step; its id, or nothing when it was not stored.
  [[nodiscard]] virtual std::optional<std::int64_t> Append(const RoundRecord& round) = 0;
  // Adds a decided pick to round `id` with the cash it left, and its cards to the round's deal;
  // false when not stored (or no such round).
  [[nodiscard]] virtual bool AddPick(std::int64_t id, const DoublePick& pick,
                                     std::int64_t cashAfter) = 0;
  // The last `count` rounds (or fewer), oldest first.
  [[nodiscard]] virtual std::vector<RoundRecord> ReadLast(std::size_t count) = 0;
  // Forgets every round; false when that could not be stored.
  [[nodiscard]] virtual bool Clear() = 0;

  // The deals, newest kept, oldest dropped beyond kKeptDeals, with `tally`'s counts of them
  // brought up to date in the same step. A store without them refuses.
  static constexpr std::size_t kKeptDeals = 100000;
  [[nodiscard]] virtual bool AppendDeal(const DealRecord& /*deal*/, const IDealTally& /*tally*/) {
    return false;
  }
  // The counts of every kept deal; made afresh from the deals when there are none, or when the
  // deals were changed other than by AppendDeal. Nothing when the store cannot be read.
  [[nodiscard]] virtual std::optional<DealTallyRead> ReadDealTally(const IDealTally& /*tally*/) {
    return std::nullopt;
  }
  // The seed of round `roundId`'s deal, written once the round is over; false when not stored.
  [[nodiscard]] virtual bool RevealSeed(std::int64_t /*roundId*/, const std::string& /*seed*/) {
    return false;
  }
  // The last `count` deals (or fewer), oldest first.
  [[nodiscard]] virtual std::vector<DealRecord> ReadDeals(std::size_t /*count*/) { return {}; }
};

}  // namespace cw
