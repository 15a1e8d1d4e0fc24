#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/deal_audit.hpp"
#include "services/history.hpp"

namespace cw {

// What the recorded deals add up to, shared by the HISTORY screen and the command line: the
// audit of every card, deck by deck, and the check of every round against its seed.

// The audit of the deals, decks in the order first seen. A record that cannot be read is
// counted apart and left out.
struct DealAudit {
  rules::AuditVerdict verdict;
  std::int64_t unreadable = 0;
};
DealAudit AuditDeals(std::span<const DealRecord> deals);
// The same from the counts the store keeps of its deals (made afresh by the store when missing).
DealAudit AuditStore(IHistory& history);

// The audit's counts as the store keeps them beside the deals: every deck's tally.
class AuditTally final : public IDealTally {
 public:
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> Update(
      std::span<const std::uint8_t> counts, std::span<const DealRecord> added,
      std::span<const DealRecord> removed) const override;
};
// A round's deal into the store, the audit's counts with it.
[[nodiscard]] bool RecordDeal(IHistory& history, const DealRecord& deal);

// One round whose cards or commitment do not follow from its seed.
struct RoundFault {
  std::int64_t roundId = 0;
  std::string what;  // "COMMITMENT", "CARDS", "FIRST HAND", "DOUBLE-UP", "SEED"
};
struct SeedCheck {
  std::int64_t checked = 0;      // rounds recomputed from their seeds
  std::int64_t unrevealed = 0;   // rounds whose seed is not shown yet (still open, or cut short)
  std::int64_t withoutDeal = 0;  // kept rounds recorded before their cards were kept
  std::vector<RoundFault> faults;
};
// Every deal recomputed from its seed: the commitment against the seed, every card against the
// seed's stream, and the round's own row (its first hand, and its double-up cards) against both.
SeedCheck CheckSeeds(std::span<const DealRecord> deals, std::span<const RoundRecord> rounds);

// "ROUND 12: CARDS DO NOT FOLLOW FROM THE SEED".
std::string FaultLine(const RoundFault& fault);
// "1,000 ROUNDS FOLLOW FROM THEIR SEEDS" or "2 OF 1,000 ROUNDS DO NOT FOLLOW FROM THEIR SEEDS",
// with the rounds not yet revealed after it.
std::string SeedCheckLine(const SeedCheck& check);
// "HAND CLASS  P 0.523  CHI-SQUARE 3.21  DF 4  TWO PAIR: 35 / 47.5" and the like.
std::string AuditTestLine(const rules::AuditTest& test);

// The deal of round `id`, or none.
const DealRecord* DealOfRound(std::span<const DealRecord> deals, std::int64_t id);

}  // namespace cw
