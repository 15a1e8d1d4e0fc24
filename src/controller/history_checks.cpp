/*
 * Tests recorded rounds against the game's own rules and drops those that could not have been
 * played. A round passes through one chain of checks, from its variant and settings to its cards,
 * hand counts, payout, cash and double-up picks; the first check that fails supplies the text of
 * the problem, and an empty text means the round holds. The order matters, as later checks use
 * values the earlier ones have accepted. The list filter logs each rejected round with that text
 * and returns the others in their order.
 */
#include "controller/history_checks.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "money/money.hpp"
#include "rules/card.hpp"
#include "rules/double_up.hpp"
#include "rules/variants.hpp"
#include "services/date_time.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

namespace {

// Only the yes or no counts here; the positions found are thrown away.
bool HandOfDeck(const std::vector<int>& deck, const rules::Hand& cards) {
  std::array<int, 5> positions{};
  return rules::DeckPositions(deck, cards, positions);
}

// The dealt cards and the new ones drawn for the first hand all come from one deck, each at most
// as often as the deck holds it.
bool DrawnFromTheRest(const std::vector<int>& deck, const RoundRecord& round) {
  // A copy, since cards are removed from it as they are accounted for.
  std::vector<int> left = deck;
  // Removes one copy per call, so a code can be taken only as often as the deck holds it.
  const auto take = [&left](int code) {
    const auto at = std::find(left.begin(), left.end(), code);
    if (at == left.end()) return false;
    left.erase(at);
    return true;
  };
  // All five dealt cards leave the deck first, so a discarded card cannot come back as a new one.
  for (const int code : round.dealt)
    if (!take(code)) return false;
  for (std::size_t i = 0; i < round.drawn.size(); ++i) {
    // A held place must repeat its dealt card and is not taken again, as that card has already
    // left the deck. With a single 7 in the deck, dealt and held, the drawn card there must be 7;
    // if it was not held, a drawn 7 is refused.
    if (round.held[i] ? round.drawn[i] != round.dealt[i] : !take(round.drawn[i])) return false;
  }
  return true;
}

// The counts may add up to less than the hands played, since hands that pay nothing need no entry.
std::string CountsProblem(const RoundRecord& round, const rules::VariantFields& fields) {
  std::int64_t hands = 0;
  for (std::size_t i = 0; i < round.counts.size(); ++i) {
    const HandTypeCount& count = round.counts[i];
    if (std::find(fields.reward_type.begin(), fields.reward_type.end(), count.type) ==
        fields.reward_type.end())
      return "hand type " + std::to_string(count.type) + " is not on its pay table";
    for (std::size_t j = 0; j < i; ++j)
      if (round.counts[j].type == count.type)
        return "hand type " + std::to_string(count.type) + " is counted twice";
    if (count.count < 1 || count.count > round.hands)
      return "a count of " + std::to_string(count.count) + " hands";
    hands += count.count;
  }
  // Needed besides the limit on each count: with 10 hands, counts of 6 and 5 pass one by one but
  // add up to 11.
  if (hands > round.hands) return "more paying hands than hands";
  return {};
}

// Divides by the denomination, so it must run after that has been checked.
std::string PicksProblem(const RoundRecord& round) {
  const std::vector<int> plain = rules::BuildPlainDeck();
  for (std::size_t i = 0; i < round.picks.size(); ++i) {
    const DoublePick& pick = round.picks[i];
    const auto known = [&plain](int code) {
      return std::find(plain.begin(), plain.end(), code) != plain.end();
    };
    if (!known(pick.dealer) || !known(pick.picked) || pick.dealer == pick.picked)
      return "pick " + std::to_string(i + 1) + " has cards the double-up cannot deal";
    // Each pick stakes the round's win doubled once more, and never past what the cash can take.
    const std::int64_t stake = rules::DoubleStake(round.payout, static_cast<int>(i) + 1);
    // Half of INT32_MAX is 1,073,741,823, the largest stake whose double still fits 32 bits.
    // Dividing kMaxCoins by the denomination limits the stake's worth in cash without a product
    // that could overflow.
    if (stake <= 0 || pick.stake != stake || stake > INT32_MAX / 2 ||
        stake > kMaxCoins / round.denom)
      return "pick " + std::to_string(i + 1) + " stakes " + std::to_string(pick.stake);
    // A lost pick may only be the last: won then lost passes, lost then won does not.
    if (!pick.won && i + 1 < round.picks.size()) return "picks go on after a lost one";
  }
  return {};
}

}  // namespace

std::string RoundProblem(const RoundRecord& round) {
  const std::optional<rules::GAME> game = rules::FindGame(round.variant);
  if (!game) return "the variant \"" + round.variant + "\" is not one of the game's";
  if (round.time < 0 || round.time > DateTime::kMaxTicks)
    return "the time " + std::to_string(round.time) + " is outside the calendar";
  if (!IsAllowed(kDenom.allowed, round.denom))
    return "the denomination " + std::to_string(round.denom) + " is not offered";
  if (!IsAllowed(kBet.allowed, round.bet)) return "the bet " + std::to_string(round.bet);
  if (!IsAllowed(kHand.allowed, round.hands))
    return "the hand count " + std::to_string(round.hands) + " is not offered";
  // The variant is known by now, and its fields decide both the deck and the pay table used below.
  const rules::VariantFields fields = rules::LoadVariant(*game);
  const std::vector<int> deck = rules::BuildDeck(fields.isJoker, fields.isDeuce);
  if (!HandOfDeck(deck, round.dealt)) return "the dealt cards are not a hand of its deck";
  if (!HandOfDeck(deck, round.drawn) || !DrawnFromTheRest(deck, round))
    return "the drawn cards do not follow from the dealt ones";
  if (std::string problem = CountsProblem(round, fields); !problem.empty()) return problem;
  // The best row at this bet, times the hands, is only a ceiling: if it pays 4,000, ten hands
  // allow any payout up to 40,000. The payout is not compared with the counted hand types.
  long long mostPerHand = 0;
  for (int row = 0; row < static_cast<int>(fields.reward_type.size()); ++row)
    mostPerHand = std::max(mostPerHand, rules::RowPay(fields, row, round.bet));
  if (round.payout < 0 || round.payout > mostPerHand * round.hands)
    return "the payout " + std::to_string(round.payout) + " is more than the hands can pay";
  if (round.cashAfter < 0 || round.cashAfter > kMaxCoins)
    return "the cash after it, " + std::to_string(round.cashAfter) +
           ", is more than the game keeps";
  return PicksProblem(round);
}

std::vector<RoundRecord> CheckedRounds(std::vector<RoundRecord> rounds, ILog& log) {
  std::vector<RoundRecord> kept;
  kept.reserve(rounds.size());
  for (RoundRecord& round : rounds) {
    const std::string problem = RoundProblem(round);
    if (problem.empty()) {
      // Moved only after the check has read the round; the problem text is a string of its own.
      kept.push_back(std::move(round));
      continue;
    }
    log.Warning("history: round " + std::to_string(round.id) + " is damaged (" + problem +
                "); it is left out");
  }
  return kept;
}

}  // namespace cw
