#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/card.hpp"
#include "rules/deal_fairness.hpp"
#include "services/history.hpp"

namespace cw {

// What the player's history adds up to: pure arithmetic over recorded rounds, shared by the
// HISTORY screen and the command line so both show the same figures.

// Rounds more than this far apart (UTC ticks) belong to different sessions.
inline constexpr std::int64_t kSessionGapTicks = 30LL * 60 * 10'000'000;

// Coins the round put at stake, and what it brought back: the draw's pay and the picks'
// gains and losses.
std::int64_t RoundWagered(const RoundRecord& round);
std::int64_t RoundWon(const RoundRecord& round);

struct PlayFigures {
  std::int64_t rounds = 0;
  std::int64_t hands = 0;
  std::int64_t wagered = 0;  // coins
  std::int64_t won = 0;      // coins
  std::int64_t Net() const { return won - wagered; }
  // Won per hundred coins wagered; 0 before anything was wagered.
  double ReturnPercent() const;
};

struct VariantFigures {
  std::string variant;  // enumeration name
  PlayFigures figures;
  double perfectPercent = 0;  // its return under perfect play at the maximum bet; 0 if unknown
};

struct SessionFigures {
  PlayFigures all;
  std::vector<VariantFigures> byVariant;  // in the order first played
  // Cash in coins before the first round, then after each round.
  std::vector<std::int64_t> cash;
};

// The rounds of the latest session: the newest ones, back to the first gap longer than
// kSessionGapTicks. `rounds` oldest first.
std::span<const RoundRecord> LatestSession(std::span<const RoundRecord> rounds);

SessionFigures ComputeSession(std::span<const RoundRecord> rounds);

// The return under perfect play at the maximum bet, per cent, of a variant by enumeration
// name; 0 for a name the game does not know. From a table the analyzer made.
double PerfectPlayPercent(std::string_view variant);

// The deck a variant deals from; none for an unknown name.
std::optional<rules::DeckKind> DeckOf(std::string_view variant);

// The fairness check of the dealt hands, one per deck the rounds were dealt from, in the order
// first seen.
struct DeckFairness {
  rules::DeckKind deck;
  rules::FairnessResult result;
};
std::vector<DeckFairness> CheckDealtHands(std::span<const RoundRecord> rounds);

// Every hand's final cards, the first hand first, from the round's deal record: the first hand
// alone when there is no record, or when it does not agree with the round (another deck, other
// dealt cards, holds, hand count or results).
std::vector<rules::Hand> RoundHands(const RoundRecord& round, const DealRecord* deal);

// The texts the HISTORY screen shows and the command line prints, made in one place. Money is in
// dollars throughout, so rounds at different denominations read alike.
// Dollars with a sign for a loss: "$1,234.50", "-$4.50".
std::string DollarText(std::int64_t coins);
// The first hand's final result: its hand-type name, or "NOT A WINNING HAND".
std::string FirstHandResult(const RoundRecord& round);
// What one hand of the round made: "TWO PAIR  PAID $0.50", or "NOT A WINNING HAND".
std::string HandResult(const RoundRecord& round, const rules::Hand& hand);
// "JACKS OR BETTER  10 HANDS OF $0.25  PAID $2.25  DOUBLE WON $2.25" and the like.
std::string RoundLine(const RoundRecord& round);
// "12 ROUNDS  60 HANDS  WAGERED $30.00  WON $25.50  NET -$4.50  RETURN 85.0%".
std::string FiguresLine(const PlayFigures& figures);
// "PERFECT PLAY 99.54%".
std::string PerfectLine(double percent);
// "CHI-SQUARE 3.21  DF 4  P 0.523" or "NOT ENOUGH ROUNDS YET".
std::string FairnessLine(const rules::FairnessResult& result);
// "TWO PAIR OR BETTER: 12 DEALT, 10.3 EXPECTED".
std::string BinLine(const rules::FairnessBin& bin);

}  // namespace cw
