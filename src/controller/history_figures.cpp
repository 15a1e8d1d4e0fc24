/*
 * Turns recorded rounds into totals, session figures, fairness checks and the text lines shown for
 * them. Amounts are kept as whole coins, a round's credits multiplied by its denomination, and
 * become dollars only in DollarText. LatestSession cuts the newest rounds out of the list and
 * ComputeSession sums them overall and per variant. CheckDealtHands groups the dealt hands by
 * deck, while RoundHands rebuilds the final hands of one round from its deal record. Nothing is
 * kept between calls, and a variant name that FindGame does not know gives a fallback value
 * instead of an error.
 */
#include "controller/history_figures.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "money/number_format.hpp"
#include "rules/card.hpp"
#include "rules/evaluator.hpp"
#include "rules/hand_types.hpp"
#include "rules/perfect_returns.hpp"
#include "rules/round_dealer.hpp"
#include "rules/variants.hpp"

namespace cw {

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// The cast comes before the first multiplication, so the whole product is computed in 64 bits. A
// bet of 5 on 10 hands at denomination 25 is 1,250 coins.
std::int64_t RoundWagered(const RoundRecord& round) {
  return static_cast<std::int64_t>(round.bet) * round.hands * round.denom;
}

// Works in credits until the last step. A payout of 9, a won pick of 9 and a lost pick of 18 give
// 9 + 9 - 18 = 0.
std::int64_t RoundWon(const RoundRecord& round) {
  std::int64_t credits = round.payout;
  for (const DoublePick& pick : round.picks) credits += pick.won ? pick.stake : -pick.stake;
  return credits * round.denom;
}

double PlayFigures::ReturnPercent() const {
  if (wagered <= 0) return 0;
  return 100.0 * static_cast<double>(won) / static_cast<double>(wagered);
}

// Walks back from the newest round, which is taken without a gap test because nothing follows it.
// A gap of exactly kSessionGapTicks still belongs to the session, and an empty list gives an empty
// span.
std::span<const RoundRecord> LatestSession(std::span<const RoundRecord> rounds) {
  std::size_t first = rounds.size();
  while (first > 0) {
    if (first < rounds.size() && rounds[first].time - rounds[first - 1].time > kSessionGapTicks)
      break;
    --first;
  }
  return rounds.subspan(first);
}

SessionFigures ComputeSession(std::span<const RoundRecord> rounds) {
  SessionFigures session;
  if (rounds.empty()) return session;
  const RoundRecord& opening = rounds.front();
  // Undoes the opening round to find the cash before it: 1,000 after a round that won 225 and
  // wagered 250 means 1,025 before. With one value per round added below, the list is one longer
  // than the rounds.
  session.cash.push_back(opening.cashAfter - RoundWon(opening) + RoundWagered(opening));
  for (const RoundRecord& round : rounds) {
    const auto add = [&round](PlayFigures& figures) {
      ++figures.rounds;
      figures.hands += round.hands;
      figures.wagered += RoundWagered(round);
      figures.won += RoundWon(round);
    };
    add(session.all);
    auto at =
        std::find_if(session.byVariant.begin(), session.byVariant.end(),
                     [&round](const VariantFigures& v) { return v.variant == round.variant; });
    if (at == session.byVariant.end()) {
      session.byVariant.push_back({round.variant, {}, PerfectPlayPercent(round.variant)});
      // The push may have moved the elements, so the iterator is taken afresh before it is used.
      at = session.byVariant.end() - 1;
    }
    add(at->figures);
    session.cash.push_back(round.cashAfter);
  }
  return session;
}

// The table holds ten-thousandths of a per cent: 995,400 becomes 99.54.
double PerfectPlayPercent(std::string_view variant) {
  const std::optional<rules::GAME> game = rules::FindGame(variant);
  if (!game) return 0;
  return static_cast<double>(rules::PerfectReturnTenThousandths(*game)) / 10000.0;
}

std::optional<rules::DeckKind> DeckOf(std::string_view variant) {
  const std::optional<rules::GAME> game = rules::FindGame(variant);
  if (!game) return std::nullopt;
  const rules::VariantInfo& info = rules::Variant(*game);
  return rules::DeckKind{info.isJoker, info.isDeuce};
}

// Counts one dealt hand per round, however many hands were played from it. Variants that share a
// deck share one set of counts, and rounds with an unknown variant or cards outside their deck are
// skipped.
std::vector<DeckFairness> CheckDealtHands(std::span<const RoundRecord> rounds) {
  std::vector<std::pair<rules::DeckKind, std::array<std::int64_t, rules::kDealClasses>>> observed;
  for (const RoundRecord& round : rounds) {
    const std::optional<rules::DeckKind> deck = DeckOf(round.variant);
    if (!deck) continue;
    // Only the deck's own cards can be classed (a card is an index there).
    std::array<int, 5> positions{};
    if (!rules::DeckPositions(rules::BuildDeck(deck->isJoker, deck->isDeuce), round.dealt,
                              positions))
      continue;
    auto at = std::find_if(observed.begin(), observed.end(),
                           [&deck](const auto& entry) { return entry.first == *deck; });
    if (at == observed.end()) {
      observed.push_back({*deck, {}});
      at = observed.end() - 1;
    }
    ++at->second[static_cast<std::size_t>(rules::ClassifyDeal(round.dealt))];
  }
  std::vector<DeckFairness> checks;
  for (const auto& [deck, counts] : observed) {
    checks.push_back(
        {deck, rules::CheckFairness(counts, rules::ExactDealCounts(deck.isJoker, deck.isDeuce))});
  }
  return checks;
}

// The sign is written before the dollar mark, so the digits are formatted from the absolute value:
// -450 gives -$4.50. An amount whose digits read 0.00 gets no minus.
std::string DollarText(std::int64_t coins) {
  const std::string digits = FormatGrouped2(coins < 0 ? -coins : coins, 2);
  return (coins < 0 && digits != "0.00" ? "-$" : "$") + digits;
}

std::vector<rules::Hand> RoundHands(const RoundRecord& round, const DealRecord* deal) {
  std::vector<rules::Hand> hands{round.drawn};
  const std::optional<rules::DeckKind> kind = DeckOf(round.variant);
  // Past this test the variant name is known to FindGame, which is why its result can be
  // dereferenced further down without another check.
  if (deal == nullptr || !kind || deal->isJoker != kind->isJoker || deal->isDeuce != kind->isDeuce)
    return hands;
  const std::optional<rules::DeckRound> dealt = rules::UnpackDeckRound(*kind, deal->cards);
  // Requiring at least one hand here also keeps the list built below from being empty when its
  // front is read.
  if (!dealt || dealt->first != round.dealt || dealt->hands != round.hands || round.hands < 1 ||
      rules::HeldOf(*dealt) != round.held)
    return hands;
  // Each hand starts as the dealt cards, and the draws then overwrite only the positions they
  // name, so held cards stay in place.
  std::vector<rules::Hand> every(static_cast<std::size_t>(dealt->hands), dealt->first);
  for (const rules::DrawnCard& draw : dealt->draws)
    every[static_cast<std::size_t>(draw.hand)][static_cast<std::size_t>(draw.position)] = draw.card;
  if (every.front() != round.drawn) return hands;
  // The record's hands must make the results the round was paid for.
  const rules::VariantFields fields = rules::LoadVariant(*rules::FindGame(round.variant));
  // Tallies the rebuilt hands by reward row, leaving out those that pay nothing.
  std::vector<int> rows(fields.reward_type.size(), 0);
  for (const rules::Hand& hand : every) {
    const int row = rules::CheckHand(hand, fields.reward_type);
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
      ++rows[static_cast<std::size_t>(row)];
  }
  // Built in reward-row order without empty rows. The comparison at the end depends on order, so
  // the round's own counts must be listed the same way to match.
  std::vector<HandTypeCount> counts;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r] > 0) counts.push_back({fields.reward_type[r], rows[r]});
  }
  return counts == round.counts ? every : hands;
}

// The pay is worked out from the variant's table at the round's bet, for this hand alone; the
// round's recorded payout is not used.
std::string HandResult(const RoundRecord& round, const rules::Hand& hand) {
  const std::optional<rules::GAME> game = rules::FindGame(round.variant);
  if (!game) return "NOT A WINNING HAND";
  const rules::VariantFields fields = rules::LoadVariant(*game);
  const int row = rules::CheckHand(hand, fields.reward_type);
  if (row < 0) return "NOT A WINNING HAND";
  // Two lookups: the row picks an entry of reward_type, and that entry is the index of the name in
  // TYPES.
  return std::string(rules::TYPES[static_cast<std::size_t>(
             fields.reward_type[static_cast<std::size_t>(row)])]) +
         "  PAID " + DollarText(rules::RowPay(fields, row, round.bet) * round.denom);
}

std::string FirstHandResult(const RoundRecord& round) {
  const std::optional<rules::GAME> game = rules::FindGame(round.variant);
  if (!game) return "NOT A WINNING HAND";
  const rules::VariantFields fields = rules::LoadVariant(*game);
  const int row = rules::CheckHand(round.drawn, fields.reward_type);
  if (row < 0) return "NOT A WINNING HAND";
  return std::string(
      rules::TYPES[static_cast<std::size_t>(fields.reward_type[static_cast<std::size_t>(row)])]);
}

// An unknown variant is shown by its recorded name. The amount after the hand count is the bet on
// one hand, not the round's whole stake: 1 credit at denomination 25 reads $0.25, and a payout of
// 9 reads $2.25.
std::string RoundLine(const RoundRecord& round) {
  const std::optional<rules::GAME> game = rules::FindGame(round.variant);
  std::string line = game ? rules::Title(*game) : round.variant;
  line += "  " + FormatPlain(round.hands) + " HANDS OF " +
          DollarText(static_cast<std::int64_t>(round.bet) * round.denom) + "  PAID " +
          DollarText(round.payout * round.denom);
  for (const DoublePick& pick : round.picks) {
    line += std::string(pick.won ? "  DOUBLE WON " : "  DOUBLE LOST ") +
            DollarText(pick.stake * round.denom);
  }
  return line;
}

std::string FiguresLine(const PlayFigures& figures) {
  return FormatPlain(figures.rounds) + " ROUNDS  " + FormatPlain(figures.hands) +
         " HANDS  WAGERED " + DollarText(figures.wagered) + "  WON " + DollarText(figures.won) +
         "  NET " + DollarText(figures.Net()) + "  RETURN " + Fixed(figures.ReturnPercent(), 1) +
         "%";
}

// PerfectPlayPercent gives 0 for an unknown variant, which shows here as a question mark.
std::string PerfectLine(double percent) {
  return percent > 0 ? "PERFECT PLAY " + Fixed(percent, 2) + "%" : std::string("PERFECT PLAY ?");
}

// The statistic and its P value are printed only when the result is marked testable.
std::string FairnessLine(const rules::FairnessResult& result) {
  if (!result.testable) return "NOT ENOUGH ROUNDS YET";
  return "CHI-SQUARE " + Fixed(result.statistic, 2) + "  DF " +
         FormatPlain(result.degreesOfFreedom) + "  P " + Fixed(result.pValue, 3);
}

std::string BinLine(const rules::FairnessBin& bin) {
  return bin.label + ": " + FormatPlain(bin.observed) + " DEALT, " + Fixed(bin.expected, 1) +
         " EXPECTED";
}

}  // namespace cw
