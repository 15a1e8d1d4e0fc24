#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/round_seed.hpp"

// The round on the table as the save keeps it, from its deal until the table is left: every card
// of it follows from the seed, so the seed and the player's choices bring the whole round back.
namespace cw::model {

struct RoundInPlay {
  enum class Phase : std::uint8_t { kHolding, kDrawn };
  // One decided double-up pick: the position taken (1..4), its outcome and the coins after it.
  struct Pick {
    int position = 1;
    bool won = false;
    std::int64_t cashAfter = 0;
    bool operator==(const Pick&) const = default;
  };

  rules::RoundSeed seed{};
  int variant = 0;
  int bet = 1;
  int hands = 1;
  std::int64_t denom = 1;
  std::int64_t cashBefore = 0;  // coins before the deal's debit
  Phase phase = Phase::kHolding;
  // At the holds: whether the player's holds are stored (else the deal's, auto-hold again).
  bool holdsChosen = false;
  std::array<bool, 5> held{};  // the holds chosen at the holds, the draw's once drawn
  std::int64_t paidTime = 0;   // UTC ticks of the draw's payout
  std::int64_t cashAfter = 0;  // coins after the draw's payout
  std::vector<Pick> picks;     // decided, in order
  bool pickOpen = false;       // a pick's cards are dealt and it is not decided yet

  bool operator==(const RoundInPlay&) const = default;
};

// One line of text; Decode refuses anything Encode could not have written (a damaged value).
std::string EncodeRoundInPlay(const RoundInPlay& round);
std::optional<RoundInPlay> DecodeRoundInPlay(std::string_view text);

// Rounds whose row a failing history has not taken yet, oldest first, kept until it takes them.
std::string EncodeRoundsOwed(std::span<const RoundInPlay> rounds);
struct RoundsOwedRead {
  std::vector<RoundInPlay> rounds;
  int damaged = 0;  // records refused
};
RoundsOwedRead DecodeRoundsOwed(std::string_view text);

}  // namespace cw::model
