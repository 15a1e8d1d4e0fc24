/*
 * Tests the checks that stand between stored rounds and the figures worked out from them.
 * GoodRound builds one consistent round that RoundProblem accepts with an empty text, and the
 * damage cases start from a fresh copy of it and expect some text back. CheckedRounds is then run
 * over a mix of good and damaged rows, and what it keeps is passed on to ComputeSession and
 * CheckDealtHands. The last test hands a damaged row straight to CheckDealtHands, which has to
 * cope without that filter.
 */
#include "controller/history_checks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/recording_log.hpp"
#include "controller/history_figures.hpp"
#include "rules/card.hpp"
#include "rules/hand_types.hpp"

namespace cw {
namespace {

constexpr int C(int suit, int rank) {
  return rules::CardCode(suit, rank);
}

// The counts store a hand type as a plain number, so the enum value is converted here.
constexpr int T(rules::HandType type) {
  return static_cast<int>(type);
}

// A round the game could have written: jacks or better, 10 hands at 5 credits, the pair of jacks
// held and drawn to three jacks on the first hand, then a won pick and a lost one.
RoundRecord GoodRound() {
  // The fields depend on each other: held cards repeat in the drawn hand, and the counts, payout
  // and stakes must add up. Change one and the others may have to follow, or the damage cases
  // would find a problem they did not cause.
  RoundRecord round;
  round.id = 7;
  round.variant = "jacks_or_better";
  round.time = 639'000'000'000'000'000;
  round.denom = 25;
  round.bet = 5;
  round.hands = 10;
  round.dealt = {C(1, 11), C(2, 11), C(3, 4), C(4, 7), C(1, 9)};
  round.held = {true, true, false, false, false};
  round.drawn = {C(1, 11), C(2, 11), C(3, 11), C(2, 3), C(4, 14)};
  // Eight of the ten hands win; the other two have no entry, since a count of zero is itself a
  // fault.
  round.counts = {{T(rules::HandType::three_of_a_kind), 2},
                  {T(rules::HandType::jacks_or_better), 6}};
  // In credits, at bet 5: three of a kind pays 3 x 5 = 15 and jacks or better 1 x 5 = 5, so 30 +
  // 30 = 60.
  round.payout = 2 * 15 + 6 * 5;
  round.cashAfter = 31'000;
  // The first stake is the payout of 60; winning it makes the next stake 120. The lost pick has to
  // be the last.
  round.picks = {{C(1, 5), C(2, 9), true, 60}, {C(3, 13), C(4, 2), false, 120}};
  return round;
}

TEST(HistoryChecks, ARoundTheGameWritesPasses) {
  EXPECT_EQ(RoundProblem(GoodRound()), "");
  RoundRecord jokers = GoodRound();
  jokers.variant = "double_joker_poker";
  jokers.counts.clear();
  jokers.payout = 0;
  // With no payout there is nothing to stake, so the picks have to go along with the counts.
  jokers.picks.clear();
  // Both jokers of the deck: one dealt and thrown away, the other drawn.
  jokers.dealt = {0, C(2, 11), C(3, 4), C(4, 7), C(1, 9)};
  jokers.held = {false, true, false, false, false};
  // Both jokers have the code 0, so a drawn 0 after a dealt 0 is a second joker. Other cards may
  // not come back once dealt.
  jokers.drawn = {0, C(2, 11), C(3, 5), C(4, 8), C(1, 10)};
  EXPECT_EQ(RoundProblem(jokers), "");
}

TEST(HistoryChecks, EveryDamagedFieldIsFound) {
  struct Case {
    const char* what;
    std::function<void(RoundRecord&)> damage;
  };
  // Card codes are suit x 100 + rank: 315 is rank 15 in suit 3, one past the ace. A count of 5
  // beside the other 6 makes 11 winning hands out of 10, though 5 alone would fit.
  const Case cases[] = {
      {"the crash report's dealt cards",
       [](RoundRecord& r) {
         r.dealt = {999, 204, 307, 114, 302};
       }},
      {"a rank past the ace", [](RoundRecord& r) { r.dealt[2] = 315; }},
      {"a wild deuce in a deck without", [](RoundRecord& r) { r.dealt[2] = 301; }},
      {"a card dealt twice", [](RoundRecord& r) { r.dealt[2] = r.dealt[0]; }},
      {"a joker in a deck without", [](RoundRecord& r) { r.drawn[4] = 0; }},
      {"a held card changed", [](RoundRecord& r) { r.drawn[0] = C(4, 11); }},
      {"a drawn card that was dealt", [](RoundRecord& r) { r.drawn[2] = C(3, 4); }},
      {"a drawn card out of range", [](RoundRecord& r) { r.drawn[3] = -5; }},
      {"an unknown variant", [](RoundRecord& r) { r.variant = "strip_poker"; }},
      {"no variant", [](RoundRecord& r) { r.variant.clear(); }},
      {"a negative time", [](RoundRecord& r) { r.time = -1; }},
      {"a time past the calendar", [](RoundRecord& r) { r.time = INT64_MAX; }},
      {"a denomination not offered", [](RoundRecord& r) { r.denom = 3; }},
      {"no denomination", [](RoundRecord& r) { r.denom = 0; }},
      {"a bet of 6", [](RoundRecord& r) { r.bet = 6; }},
      {"a bet of 0", [](RoundRecord& r) { r.bet = 0; }},
      {"a hand count not offered", [](RoundRecord& r) { r.hands = 4; }},
      {"a hand type past the table", [](RoundRecord& r) { r.counts[0].type = 99; }},
      {"a negative hand type", [](RoundRecord& r) { r.counts[0].type = -1; }},
      {"a hand type not on this table",
       [](RoundRecord& r) { r.counts[0].type = T(rules::HandType::five_of_a_kind); }},
      {"a type counted twice", [](RoundRecord& r) { r.counts[1].type = r.counts[0].type; }},
      {"a count above the hands", [](RoundRecord& r) { r.counts[0].count = 11; }},
      {"a zero count", [](RoundRecord& r) { r.counts[0].count = 0; }},
      {"counts adding past the hands", [](RoundRecord& r) { r.counts[0].count = 5; }},
      {"the lowest payout", [](RoundRecord& r) { r.payout = INT64_MIN; }},
      {"a negative payout", [](RoundRecord& r) { r.payout = -1; }},
      {"a payout no hands can make", [](RoundRecord& r) { r.payout = 4000LL * 10 + 1; }},
      {"negative cash", [](RoundRecord& r) { r.cashAfter = -1; }},
      {"cash past the ceiling", [](RoundRecord& r) { r.cashAfter = INT64_MAX; }},
      {"a pick's stake", [](RoundRecord& r) { r.picks[0].stake = INT64_MIN; }},
      {"a pick's stake not doubled", [](RoundRecord& r) { r.picks[1].stake = 61; }},
      {"a pick after a loss", [](RoundRecord& r) { r.picks[0].won = false; }},
      {"a pick's card", [](RoundRecord& r) { r.picks[0].dealer = 999; }},
      {"a pick's joker", [](RoundRecord& r) { r.picks[1].picked = 0; }},
      {"a pick without a win",
       [](RoundRecord& r) {
         r.counts.clear();
         r.payout = 0;
         // A stake of 0 equals the payout of 0, so the amounts agree and what remains wrong is a
         // pick with no win behind it.
         r.picks = {{C(1, 5), C(2, 9), true, 0}};
       }},
  };
  for (const Case& c : cases) {
    RoundRecord round = GoodRound();
    c.damage(round);
    // Any text will do: the case does not pin which problem is named.
    EXPECT_NE(RoundProblem(round), "") << c.what;
  }
}

// The rows that crashed the command and read past the tables: left out with a line each, and
// the figures of what is left are those of the good rows alone.
TEST(HistoryChecks, DamagedRowsAreLeftOutWithALogLine) {
  std::vector<RoundRecord> rounds(4, GoodRound());
  // The copies all have id 7; distinct ids let the log lines and the kept rows be told apart.
  for (std::size_t i = 0; i < rounds.size(); ++i) rounds[i].id = static_cast<std::int64_t>(i + 1);
  rounds[1].dealt = {999, 204, 307, 114, 302};
  rounds[2].payout = INT64_MIN;
  RecordingLog log;
  const std::vector<RoundRecord> kept = CheckedRounds(rounds, log);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, 1);
  EXPECT_EQ(kept[1].id, 4);
  EXPECT_EQ(log.Count("history: round 2 is damaged"), 1u);
  EXPECT_EQ(log.Count("history: round 3 is damaged"), 1u);
  EXPECT_EQ(log.Entries().size(), 2u);
  const SessionFigures session = ComputeSession(kept);
  EXPECT_EQ(session.all.rounds, 2);
  // Per round, 60 paid, 60 won on the first pick and 120 lost on the second leave 0 credits.
  EXPECT_EQ(session.all.won, 2 * (60 + 60 - 120) * 25);
  const std::vector<DeckFairness> fairness = CheckDealtHands(kept);
  ASSERT_EQ(fairness.size(), 1u);
  EXPECT_EQ(fairness[0].result.deals, 2);
}

// The fairness check classes only the deck's own cards, whoever calls it.
TEST(HistoryChecks, TheFairnessCheckSkipsCardsOutsideTheDeck) {
  std::vector<RoundRecord> rounds(2, GoodRound());
  rounds[0].dealt = {999, 204, 307, 114, 302};
  const std::vector<DeckFairness> fairness = CheckDealtHands(rounds);
  ASSERT_EQ(fairness.size(), 1u);
  // The damaged row is left out of the number of deals, while the good one still counts for the
  // same deck.
  EXPECT_EQ(fairness[0].result.deals, 1);
}

}  // namespace
}  // namespace cw
