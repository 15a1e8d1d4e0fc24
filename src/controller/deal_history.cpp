/*
 * Checks recorded deals in two independent ways and words the results for display. The statistical
 * side counts unpacked deals into tallies per deck kind, kept as encoded bytes, and judges those
 * counts. The seed side replays each revealed deal from its seed and compares the outcome with the
 * deal and, where one exists, with its round row. Rows are found by binary search, so the rounds
 * passed in must be in ascending id order.
 */
#include "controller/deal_history.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "money/number_format.hpp"
#include "rules/round_dealer.hpp"
#include "rules/round_seed.hpp"

namespace cw {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

rules::DeckKind KindOf(const DealRecord& deal) {
  return {deal.isJoker, deal.isDeuce};
}

// Returns a pointer into the caller's span, valid only as long as that storage, or null when no
// round has the id.
const RoundRecord* RoundOf(std::span<const RoundRecord> rounds, std::int64_t id) {
  const auto at =
      std::lower_bound(rounds.begin(), rounds.end(), id,
                       [](const RoundRecord& round, std::int64_t v) { return round.id < v; });
  return at != rounds.end() && at->id == id ? &*at : nullptr;
}

// The first hand after the draw: the dealt cards with the first hand's replacements.
rules::Hand FinalFirstHand(const rules::DeckRound& round) {
  rules::Hand hand = round.first;
  // Relies on the first hand's draws standing at the front: the loop stops at the first draw of
  // another hand.
  for (const rules::DrawnCard& draw : round.draws) {
    if (draw.hand != 0) break;
    if (draw.position >= 0 && draw.position < 5)
      hand[static_cast<std::size_t>(draw.position)] = draw.card;
  }
  return hand;
}

// What is wrong with one deal, or nothing.
std::string FaultOf(const DealRecord& deal, const RoundRecord* row) {
  // The checks run from the seed outwards and the first failure is the one reported, since a
  // replay means nothing without a readable seed.
  const std::optional<rules::RoundSeed> seed = rules::SeedFromHex(deal.seed);
  if (!seed) return "SEED";
  if (rules::CommitmentHex(*seed) != deal.commitment) return "COMMITMENT";
  const std::optional<rules::DeckRound> recorded = rules::UnpackDeckRound(KindOf(deal), deal.cards);
  if (!recorded) return "CARDS";
  // The picks' cards as the deal keeps them; a deal kept before it kept them has its row's only.
  std::vector<std::array<int, 2>> picks = deal.picks;
  // With both records present their picks must agree. When the deal kept none, the row's stand in;
  // with no row either, the list stays empty and no double-up is checked.
  if (row != nullptr) {
    std::vector<std::array<int, 2>> fromRow;
    for (const DoublePick& pick : row->picks) fromRow.push_back({pick.dealer, pick.picked});
    if (deal.picks.empty()) {
      picks = std::move(fromRow);
    } else if (fromRow != deal.picks) {
      return "DOUBLE-UP";
    }
  }
  // The seed fixes the cards but not the player's choices, so the recorded holds, the number of
  // hands and the number of picks are fed into the replay.
  const rules::ReplayedRound replayed =
      rules::ReplayRound(*seed, KindOf(deal), recorded->hands, rules::HeldOf(*recorded),
                         static_cast<int>(picks.size()));
  if (replayed.round != *recorded) return "CARDS";
  if (row != nullptr && (row->dealt != recorded->first || row->drawn != FinalFirstHand(*recorded) ||
                         row->hands != recorded->hands || row->held != rules::HeldOf(*recorded)))
    return "FIRST HAND";
  for (std::size_t i = 0; i < picks.size(); ++i) {
    // The first replayed card is the dealer's and the picked one must be among the rest: if the
    // replay gives 7, 20, 33, 41, 2, the pair 7 and 33 passes, while 20 and 33 fails.
    const rules::Hand& cards = replayed.picks[i];
    if (picks[i][0] != cards[0] ||
        std::find(cards.begin() + 1, cards.end(), picks[i][1]) == cards.end())
      return "DOUBLE-UP";
  }
  return {};
}

// Each deck kind is audited on its own tally before the results are judged together; the
// unreadable count is carried along beside the verdict.
DealAudit AuditOf(const rules::DealTallies& tallies) {
  DealAudit audit;
  audit.unreadable = tallies.unreadable;
  std::vector<rules::DeckAudit> decks;
  for (const rules::DeckTally& tally : tallies.decks) decks.push_back(rules::AuditDeck(tally));
  audit.verdict = rules::JudgeAudits(std::move(decks));
  return audit;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AuditTally::Update(
    std::span<const std::uint8_t> counts, std::span<const DealRecord> added,
    std::span<const DealRecord> removed) const {
  // Empty bytes mean a tally starting from nothing, whereas bytes that fail to decode end the
  // update with no result.
  std::optional<rules::DealTallies> tallies =
      counts.empty() ? rules::DealTallies{} : rules::DecodeTallies(counts);
  if (!tallies) return std::nullopt;
  // Additions go before removals so that a deal in both lists cancels out: with no unreadable
  // deals counted, one such deal takes the count to 1 and back to 0, where the reverse order would
  // reach -1 and fail.
  for (const DealRecord& deal : added) {
    const std::optional<rules::DeckRound> round = rules::UnpackDeckRound(KindOf(deal), deal.cards);
    if (round) {
      tallies->Of(KindOf(deal)).Add(*round);
    } else {
      ++tallies->unreadable;
    }
  }
  for (const DealRecord& deal : removed) {
    const std::optional<rules::DeckRound> round = rules::UnpackDeckRound(KindOf(deal), deal.cards);
    if (round) {
      rules::DeckTally& tally = tallies->Of(KindOf(deal));
      tally.Remove(*round);
      // A removal that leaves impossible counts shows that the tally never included that deal, so
      // no new bytes are returned.
      if (!tally.Consistent()) return std::nullopt;
    } else if (--tallies->unreadable < 0) {
      return std::nullopt;
    }
  }
  tallies->DropEmpty();
  return rules::EncodeTallies(*tallies);
}

bool RecordDeal(IHistory& history, const DealRecord& deal) {
  return history.AppendDeal(deal, AuditTally{});
}

DealAudit AuditDeals(std::span<const DealRecord> deals) {
  // Runs the deals through the same update and encoding as a stored tally, so both audits rest on
  // one way of counting.
  const std::optional<std::vector<std::uint8_t>> counts = AuditTally{}.Update({}, deals, {});
  const std::optional<rules::DealTallies> tallies =
      counts ? rules::DecodeTallies(*counts) : std::nullopt;
  return AuditOf(tallies ? *tallies : rules::DealTallies{});
}

DealAudit AuditStore(IHistory& history) {
  const std::optional<DealTallyRead> read = history.ReadDealTally(AuditTally{});
  const std::optional<rules::DealTallies> tallies =
      read ? rules::DecodeTallies(read->counts) : std::nullopt;
  return AuditOf(tallies ? *tallies : rules::DealTallies{});
}

SeedCheck CheckSeeds(std::span<const DealRecord> deals, std::span<const RoundRecord> rounds) {
  SeedCheck check;
  for (const DealRecord& deal : deals) {
    // An empty seed is not a fault. Of ten deals with two empty seeds, eight are checked and two
    // counted as unrevealed.
    if (deal.seed.empty()) {
      ++check.unrevealed;
      continue;
    }
    ++check.checked;
    std::string what = FaultOf(deal, RoundOf(rounds, deal.roundId));
    if (!what.empty()) check.faults.push_back({deal.roundId, std::move(what)});
  }
  // The ids are sorted in a copy, so the deals may come in any order.
  std::vector<std::int64_t> dealt;
  dealt.reserve(deals.size());
  for (const DealRecord& deal : deals) dealt.push_back(deal.roundId);
  std::sort(dealt.begin(), dealt.end());
  for (const RoundRecord& round : rounds) {
    if (!std::binary_search(dealt.begin(), dealt.end(), round.id)) ++check.withoutDeal;
  }
  return check;
}

// Matches the exact words FaultOf returns; "CARDS" takes the final branch.
std::string FaultLine(const RoundFault& fault) {
  std::string why;
  if (fault.what == "COMMITMENT") {
    why = "ITS COMMITMENT IS NOT THE SHA-256 OF ITS SEED";
  } else if (fault.what == "SEED") {
    why = "ITS SEED IS NOT 64 HEX DIGITS";
  } else if (fault.what == "FIRST HAND") {
    why = "ITS FIRST HAND DOES NOT FOLLOW FROM THE SEED";
  } else if (fault.what == "DOUBLE-UP") {
    why = "ITS DOUBLE-UP CARDS DO NOT FOLLOW FROM THE SEED";
  } else {
    why = "ITS CARDS DO NOT FOLLOW FROM THE SEED";
  }
  return "ROUND " + FormatPlain(fault.roundId) + ": " + why;
}

std::string SeedCheckLine(const SeedCheck& check) {
  std::string line = check.faults.empty()
                         ? FormatGrouped(check.checked) + " ROUNDS FOLLOW FROM THEIR SEEDS"
                         : FormatGrouped(static_cast<std::int64_t>(check.faults.size())) + " OF " +
                               FormatGrouped(check.checked) +
                               " ROUNDS DO NOT FOLLOW FROM THEIR SEEDS";
  if (check.unrevealed > 0) line += ", " + FormatGrouped(check.unrevealed) + " NOT REVEALED YET";
  return line;
}

std::string AuditTestLine(const rules::AuditTest& test) {
  std::string line = test.name + "  ";
  // Returns before the p-value and statistic are used when the test had too little data.
  if (!test.testable) return line + "NOT ENOUGH ROUNDS YET";
  line += "P " + rules::PValueText(test.pValue);
  if (test.degreesOfFreedom > 0)
    line +=
        "  CHI-SQUARE " + Fixed(test.statistic, 1) + "  DF " + FormatPlain(test.degreesOfFreedom);
  if (test.failed) line += "  FAILS AT " + rules::PValueText(test.threshold);
  if (!test.detail.empty()) line += "  " + test.detail;
  return line;
}

const DealRecord* DealOfRound(std::span<const DealRecord> deals, std::int64_t id) {
  // Searches from the back, so the last deal wins if an id occurs twice.
  for (auto at = deals.rbegin(); at != deals.rend(); ++at) {
    if (at->roundId == id) return &*at;
  }
  return nullptr;
}

}  // namespace cw
