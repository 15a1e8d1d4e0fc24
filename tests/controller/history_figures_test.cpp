/*
 * Tests the figures and texts made from recorded rounds: money staked and won, where the latest
 * session starts, fairness per deck, the printed lines and the perfect-play returns. Round fills
 * in a record with a fixed deal, and Fixture strings three of them into a short history that
 * several tests extend or read. ThreeHands adds a packed deal record to a round, from which
 * RoundHands must recover all the hands, or only the first when the two disagree. Bets, payouts
 * and stakes are in credits, while cash and the session's sums are in coins, so the denomination
 * links them.
 */
#include "controller/history_figures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "rules/analyzer.hpp"
#include "rules/deal_fairness.hpp"
#include "rules/hand_types.hpp"
#include "rules/round_dealer.hpp"
#include "rules/variants.hpp"

namespace cw {
namespace {

// Times count ten million units to the second, so a minute is 600,000,000 of them.
constexpr std::int64_t kMinute = 60LL * 10'000'000;

// Jack is rank 11 and king 13, so C(4, 11) is 411. A joker has no suit or rank and is written as
// 0.
constexpr int C(int suit, int rank) {
  return suit * 100 + rank;
}

// Held and drawn cards, counts and id stay at their defaults; a test that reads them has to set
// them itself.
RoundRecord Round(std::string variant, std::int64_t minute, std::int64_t denom, int bet, int hands,
                  std::int64_t payout, std::int64_t cashAfter, std::vector<DoublePick> picks = {}) {
  RoundRecord round;
  round.variant = std::move(variant);
  round.time = minute * kMinute;
  round.denom = denom;
  round.bet = bet;
  round.hands = hands;
  round.payout = payout;
  round.cashAfter = cashAfter;
  round.picks = std::move(picks);
  // No deuce: a natural one is not in the wild-deuce deck.
  round.dealt = {C(1, 3), C(2, 7), C(3, 9), C(4, 11), C(1, 13)};
  return round;
}

// Three rounds from 30,000 coins: a loss, a win doubled once and lost on the second pick, and a
// deuces-wild round at another denomination.
std::vector<RoundRecord> Fixture() {
  return {
      Round("jacks_or_better", 0, 5, 5, 10, 0, 29750),
      Round("jacks_or_better", 1, 5, 5, 10, 60, 29800,
            {{C(1, 6), C(2, 10), true, 60}, {C(3, 9), C(4, 4), false, 120}}),
      Round("deuces_wild", 3, 25, 1, 3, 4, 29825),
  };
}

TEST(HistoryFigures, AddUpWhatEachRoundPutAtStakeAndBroughtBack) {
  const std::vector<RoundRecord> rounds = Fixture();
  // 10 hands x 5 credits x 5 coins = 250 coins. The double-up stakes are not part of the wager;
  // they only change what was won.
  EXPECT_EQ(RoundWagered(rounds[1]), 250);
  // 60 paid, +60 on the first pick, -120 on the second: nothing won in the end.
  EXPECT_EQ(RoundWon(rounds[1]), 0);
  // 4 credits at 25 coins each.
  EXPECT_EQ(RoundWon(rounds[2]), 100);

  const SessionFigures session = ComputeSession(rounds);
  EXPECT_EQ(session.all.rounds, 3);
  EXPECT_EQ(session.all.hands, 23);
  EXPECT_EQ(session.all.wagered, 250 + 250 + 75);
  EXPECT_EQ(session.all.won, 100);
  // 100 coins won less 575 wagered.
  EXPECT_EQ(session.all.Net(), -475);
  EXPECT_NEAR(session.all.ReturnPercent(), 100.0 * 100 / 575, 1e-12);
  ASSERT_EQ(session.byVariant.size(), 2u);
  EXPECT_EQ(session.byVariant[0].variant, "jacks_or_better");
  EXPECT_EQ(session.byVariant[0].figures.rounds, 2);
  EXPECT_EQ(session.byVariant[0].figures.wagered, 500);
  EXPECT_EQ(session.byVariant[0].figures.won, 0);
  EXPECT_EQ(session.byVariant[1].figures.won, 100);
  EXPECT_NEAR(session.byVariant[1].figures.ReturnPercent(), 100.0 * 100 / 75, 1e-12);
  // Full-pay deuces wild returns 100.762 % under perfect play; the jacks table here 98.39 %.
  EXPECT_NEAR(session.byVariant[1].perfectPercent, 100.762, 0.0005);
  EXPECT_NEAR(session.byVariant[0].perfectPercent, 98.3927, 0.0005);
  // The chart starts from the cash before the first round.
  EXPECT_EQ(session.cash, (std::vector<std::int64_t>{30000, 29750, 29800, 29825}));

  // With no rounds or nothing wagered the return is 0 instead of a division by zero, and an
  // unknown variant has a perfect-play return of 0.
  EXPECT_EQ(ComputeSession({}).all.rounds, 0);
  EXPECT_EQ(PlayFigures{}.ReturnPercent(), 0.0);
  EXPECT_EQ(PerfectPlayPercent("no_such_game"), 0.0);
}

TEST(HistoryFigures, TheSessionStartsAfterTheLastLongPause) {
  std::vector<RoundRecord> rounds = Fixture();
  EXPECT_EQ(LatestSession(rounds).size(), 3u);
  // Minute 34 comes 31 minutes after the fixture's last round and opens a new session; the next
  // round, 29 minutes later, stays in it. The limit therefore lies between those two pauses.
  rounds.push_back(Round("jacks_or_better", 3 + 31, 5, 1, 3, 0, 29810));
  rounds.push_back(Round("jacks_or_better", 3 + 31 + 29, 5, 1, 3, 0, 29795));
  // The result is a view into the vector, so rounds must not grow while it is in use.
  const std::span<const RoundRecord> latest = LatestSession(rounds);
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest.front().cashAfter, 29810);
  EXPECT_TRUE(LatestSession({}).empty());
}

TEST(HistoryFigures, TextsShownOnTheScreenAndPrinted) {
  struct Money {
    std::int64_t coins;
    const char* text;
  };
  // A coin is one cent, and the minus sign goes before the dollar sign.
  for (const Money& m : {Money{0, "$0.00"}, Money{5, "$0.05"}, Money{-450, "-$4.50"},
                         Money{123456789, "$1,234,567.89"}}) {
    EXPECT_EQ(DollarText(m.coins), m.text);
  }
  const std::vector<RoundRecord> rounds = Fixture();
  // A hand costs 5 credits x 5 coins = 25 coins. The 60 credits paid are 300 coins, and the lost
  // stake of 120 is 600.
  EXPECT_EQ(RoundLine(rounds[1]),
            "JACKS OR BETTER  10 HANDS OF $0.25  PAID $3.00  DOUBLE WON $3.00  DOUBLE LOST $6.00");
  // The values are rounds, hands, wagered and won, in that order: 100 / 575 is 17.39 %, shown with
  // one decimal.
  PlayFigures figures{3, 23, 575, 100};
  EXPECT_EQ(FiguresLine(figures),
            "3 ROUNDS  23 HANDS  WAGERED $5.75  WON $1.00  NET -$4.75  RETURN 17.4%");
  EXPECT_EQ(PerfectLine(99.5439), "PERFECT PLAY 99.54%");

  RoundRecord won = rounds[0];
  won.drawn = {C(1, 9), C(2, 9), C(3, 9), C(4, 4), C(1, 4)};
  EXPECT_EQ(FirstHandResult(won), "FULL HOUSE");
  won.drawn = {C(1, 2), C(2, 7), C(3, 9), C(4, 11), C(1, 13)};
  EXPECT_EQ(FirstHandResult(won), "NOT A WINNING HAND");
}

TEST(HistoryFigures, DealtHandsAreCheckedPerDeck) {
  std::vector<RoundRecord> rounds = Fixture();
  rounds.push_back(Round("joker_poker", 5, 5, 1, 3, 0, 29800));
  rounds.back().dealt = {0, C(1, 9), C(2, 9), C(3, 4), C(4, 12)};
  // A variant that is not known has no deck to check against, so this round adds no fourth entry
  // below.
  rounds.push_back(Round("no_such_game", 6, 5, 1, 3, 0, 29800));
  const std::vector<DeckFairness> checks = CheckDealtHands(rounds);
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_EQ(checks[0].deck, (rules::DeckKind{0, false}));
  // Both jacks-or-better rounds share the plain deck and are counted together.
  EXPECT_EQ(checks[0].result.deals, 2);
  EXPECT_EQ(checks[1].deck, (rules::DeckKind{0, true}));
  EXPECT_EQ(checks[2].deck, (rules::DeckKind{1, false}));
  EXPECT_EQ(checks[2].result.deals, 1);
  EXPECT_FALSE(checks[2].result.testable);
  EXPECT_EQ(FairnessLine(checks[2].result), "NOT ENOUGH ROUNDS YET");
  // Filled in by hand to pin the rounding: two decimals for the statistic, three for the
  // probability.
  rules::FairnessResult result;
  result.testable = true;
  result.statistic = 3.214;
  result.degreesOfFreedom = 4;
  result.pValue = 0.5227;
  EXPECT_EQ(FairnessLine(result), "CHI-SQUARE 3.21  DF 4  P 0.523");
  EXPECT_EQ(BinLine({"TWO PAIR OR BETTER", 12, 10.26}),
            "TWO PAIR OR BETTER: 12 DEALT, 10.3 EXPECTED");
}

// Looks a hand type up by its name, so the tests need not know its place in the table. ADD_FAILURE
// does not stop the test, hence the -1 for a name that is not found.
int TypeIndex(std::string_view name) {
  for (std::size_t t = 0; t < std::size(rules::TYPES); ++t) {
    if (rules::TYPES[t] == name) return static_cast<int>(t);
  }
  ADD_FAILURE() << name;
  return -1;
}

// A jacks-or-better round of three hands with the pair of jacks held, and its deal as the game
// records it: the first hand keeps the pair, the second makes three jacks, the third two pair.
struct RecordedRound {
  RoundRecord round;
  DealRecord deal;
  std::vector<rules::Hand> hands;
};
RecordedRound ThreeHands() {
  RecordedRound r;
  r.round = Round("jacks_or_better", 0, 5, 1, 3, 5, 29990);
  r.round.dealt = {C(1, 11), C(2, 11), C(3, 4), C(4, 7), C(1, 9)};
  r.round.held = {true, true, false, false, false};
  r.hands = {{C(1, 11), C(2, 11), C(1, 2), C(2, 3), C(4, 5)},
             {C(1, 11), C(2, 11), C(3, 11), C(2, 3), C(4, 5)},
             {C(1, 11), C(2, 11), C(1, 8), C(2, 8), C(4, 5)}};
  // The round itself keeps only the first hand; it must equal the first one in the deal record for
  // the two to agree.
  r.round.drawn = r.hands[0];
  // In pay-table order: three of a kind, two pair, jacks or better.
  r.round.counts = {{TypeIndex("THREE OF A KIND"), 1},
                    {TypeIndex("TWO PAIR"), 1},
                    {TypeIndex("JACKS OR BETTER"), 1}};
  const rules::DeckKind kind{0, false};
  // The same two cards are held in all three hands, but the recorder takes the holds hand by hand.
  const std::vector<std::array<bool, 5>> held(3, r.round.held);
  r.deal.cards =
      rules::PackDeckRound(kind, rules::RecordDeckRound(kind, r.round.dealt, r.hands, held));
  return r;
}

TEST(HistoryFigures, EveryHandOfARoundComesFromItsDealRecord) {
  const RecordedRound r = ThreeHands();
  EXPECT_EQ(RoundHands(r.round, &r.deal), r.hands);
  // Three of a kind pays 3 a credit: 3 x 1 credit x 5 coins = 15 coins.
  EXPECT_EQ(HandResult(r.round, r.hands[1]), "THREE OF A KIND  PAID $0.15");
  EXPECT_EQ(HandResult(r.round, r.hands[2]), "TWO PAIR  PAID $0.10");
  EXPECT_EQ(HandResult(r.round, {C(1, 2), C(2, 7), C(3, 9), C(4, 11), C(1, 13)}),
            "NOT A WINNING HAND");

  // A record that does not agree with the round gives the first hand only.
  struct Case {
    const char* what;
    std::function<void(RecordedRound&)> change;
  };
  // A case alters either the round or the deal, so that the two no longer match. Dropping the last
  // count, for example, leaves the first hand's pair of jacks without a result in the round.
  const Case cases[] = {
      {"another deck", [](RecordedRound& x) { x.deal.isJoker = 1; }},
      {"wild deuces", [](RecordedRound& x) { x.deal.isDeuce = true; }},
      {"other dealt cards", [](RecordedRound& x) { x.round.dealt[4] = C(2, 9); }},
      {"another hand count", [](RecordedRound& x) { x.round.hands = 4; }},
      {"other holds", [](RecordedRound& x) { x.round.held[2] = true; }},
      {"another first hand", [](RecordedRound& x) { x.round.drawn[4] = C(3, 5); }},
      {"other results", [](RecordedRound& x) { x.round.counts.pop_back(); }},
      {"damaged bytes", [](RecordedRound& x) { x.deal.cards.pop_back(); }},
      {"no bytes", [](RecordedRound& x) { x.deal.cards.clear(); }},
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, so that changes do not pile up.
    RecordedRound x = ThreeHands();
    c.change(x);
    // The expected hand is read after the change, so the case with another first hand gets the
    // altered one back.
    EXPECT_EQ(RoundHands(x.round, &x.deal), std::vector<rules::Hand>{x.round.drawn}) << c.what;
  }
  // A null deal record is allowed and gives the first hand as well.
  EXPECT_EQ(RoundHands(r.round, nullptr), std::vector<rules::Hand>{r.round.drawn});
}

// The kept returns are the analyzer's, for a plain, a wild-deuce and a joker variant.
TEST(HistoryFigures, PerfectPlayReturnsAreTheAnalyzers) {
  for (const rules::GAME game :
       {rules::GAME::tens_or_better, rules::GAME::double_deuces_wild, rules::GAME::joker_poker}) {
    const rules::VariantReturn analysed = rules::Analyzer(rules::LoadVariant(game)).Return(2);
    // The analyzer returns a fraction per credit, hence the 100. The tolerance holds the kept
    // percentages to about four decimals, so a change to a pay table must be followed there.
    EXPECT_NEAR(PerfectPlayPercent(rules::GameName(game)), 100 * analysed.maxBet.perCredit, 0.00005)
        << rules::GameName(game);
  }
}

}  // namespace
}  // namespace cw
