#include "rules/trainer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>

#include "rules/perfect_returns.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::SeededRandom;

// a/b against c/d, cross-multiplied (every figure here stays far below 2^63 that way).
int Compare(const Credits& x, const Credits& y) {
  const long double left = static_cast<long double>(x.numerator) * y.denominator;
  const long double right = static_cast<long double>(y.numerator) * x.denominator;
  return left < right ? -1 : (left > right ? 1 : 0);
}

struct Dealt {
  GAME game;
  Hand hand;
};

// Hands of a plain, a wild-deuce, a one-joker and a two-joker variant: made hands, draws and
// wild cards, plus seeded deals of each.
std::vector<Dealt> DealtHands() {
  std::vector<Dealt> dealt = {
      {GAME::jacks_or_better, {314, 313, 312, 311, 310}},  // a dealt royal
      {GAME::jacks_or_better, {214, 113, 312, 311, 310}},  // a dealt straight
      {GAME::jacks_or_better, {411, 111, 305, 207, 409}},  // a high pair
      {GAME::jacks_or_better, {414, 413, 412, 111, 105}},  // three to a royal
      {GAME::deuces_wild, {101, 201, 301, 401, 314}},      // four deuces
      {GAME::deuces_wild, {101, 313, 312, 311, 407}},      // a deuce and three to a royal
      {GAME::deuces_wild, {203, 305, 408, 110, 112}},      // no deuce, nothing
      {GAME::joker_poker, {0, 314, 313, 208, 105}},        // the joker and two to a royal
      {GAME::joker_poker, {0, 213, 313, 413, 102}},        // the joker with three kings
      {GAME::double_joker_poker, {0, 0, 310, 311, 107}},   // both jokers
  };
  const GAME seeded[] = {GAME::jacks_or_better, GAME::deuces_wild, GAME::joker_poker,
                         GAME::double_joker_poker};
  SeededRandom random(2027);
  for (const GAME game : seeded) {
    const VariantInfo& info = Variant(game);
    for (int i = 0; i < 2; ++i) {
      std::vector<int> deck = BuildDeck(info.isJoker, info.isDeuce);
      dealt.push_back({game, DealFirstHand(deck, random)});
    }
  }
  return dealt;
}

// The trainer's best hold and every hold's value, at each bet, against the analyzer built on
// its own tables of every final hand.
TEST(Trainer, BestHoldAndValuesAreTheAnalyzers) {
  std::map<GAME, std::unique_ptr<Analyzer>> analyzers;
  std::map<GAME, std::unique_ptr<HoldEvaluator>> tables;
  for (const Dealt& d : DealtHands()) {
    if (!analyzers.count(d.game)) {
      analyzers[d.game] = std::make_unique<Analyzer>(LoadVariant(d.game), 2);
      tables[d.game] = std::make_unique<HoldEvaluator>(LoadVariant(d.game), 2);
    }
    std::array<HoldValue, 32> expected{};
    ASSERT_TRUE(analyzers[d.game]->Holds(d.hand, expected));
    for (const int bet : {1, 3, 5}) {
      SCOPED_TRACE(std::string(GameName(d.game)) + " " + ::testing::PrintToString(d.hand) +
                   " bet " + std::to_string(bet));
      const std::optional<TrainerAdvice> advice = Advise(*tables[d.game], d.hand, bet, 10);
      ASSERT_TRUE(advice.has_value());
      const PayScale scale = bet == 5 ? PayScale::maxBet : PayScale::oneCredit;
      EXPECT_EQ(advice->best, Analyzer::Best(expected, scale).mask);
      for (unsigned mask = 0; mask < 32; ++mask) {
        const HoldValue& e = expected[mask];
        const std::int64_t total = bet == 5 ? e.totalFull : bet * e.totalUnit;
        EXPECT_EQ(Compare(advice->HandValue(mask), {total, e.draws}), 0) << "mask " << mask;
        EXPECT_EQ(advice->PerCredit(mask), e.PerCredit(scale)) << "mask " << mask;
      }
      // Best first, then never a hold worth more than the one before it.
      const std::array<unsigned, 32> ranked = advice->Ranked();
      EXPECT_EQ(ranked.front(), advice->best);
      std::array<unsigned, 32> sorted = ranked;
      std::sort(sorted.begin(), sorted.end());
      for (unsigned mask = 0; mask < 32; ++mask) EXPECT_EQ(sorted[mask], mask);
      for (std::size_t i = 1; i < ranked.size(); ++i) {
        EXPECT_GE(Compare(advice->HandValue(ranked[i - 1]), advice->HandValue(ranked[i])), 0);
      }
    }
  }
}

// Dealt royal in jacks or better: all five pay 4000 at five credits (250 a credit); keeping
// K Q J 10 and throwing the ace draws from 47 cards: one straight flush, six straights, seven
// flushes, nine high pairs, so 625 credits in 47 draws at five (125 a credit).
TEST(Trainer, AWrongHoldCostsTheDifferenceTimesHandsAndBet) {
  const HoldEvaluator tables(LoadVariant(GAME::jacks_or_better), 2);
  const Hand royal{314, 313, 312, 311, 310};
  struct Case {
    int bet;
    int hands;
    Credits cost;
    std::int64_t hundredths;
  };
  const Case cases[] = {
      {5, 10, {10 * (4000 * 47 - 625), 47}, 3986702},  // 39867.0212...
      {1, 3, {3 * (250 * 47 - 125), 47}, 74202},       // 742.0212...
      {3, 3, {9 * (250 * 47 - 125), 47}, 222606},      // 2226.0638...
      {5, 1, {4000 * 47 - 625, 47}, 398670},           // 3986.7021...
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bet " << c.bet << " hands " << c.hands);
    const std::optional<TrainerAdvice> advice = Advise(tables, royal, c.bet, c.hands);
    ASSERT_TRUE(advice.has_value());
    EXPECT_EQ(advice->best, 31u);
    const HoldVerdict verdict = advice->Judge(0b11110);
    EXPECT_TRUE(verdict.mistake);
    EXPECT_EQ(verdict.chosen, 0b11110u);
    EXPECT_EQ(verdict.best, 31u);
    EXPECT_EQ(verdict.cost, c.cost);
    EXPECT_EQ(verdict.costHundredths, c.hundredths);
    const HoldVerdict right = advice->Judge(31);
    EXPECT_FALSE(right.mistake);
    EXPECT_EQ(right.cost, (Credits{0, 1}));
  }
}

// Four deuces make four deuces whatever is drawn to them, so holding the fifth card too is worth
// exactly as much: the tie rule shows the four, and the five are no mistake.
TEST(Trainer, AHoldWorthAsMuchAsTheBestIsNoMistake) {
  const HoldEvaluator tables(LoadVariant(GAME::deuces_wild), 2);
  const std::optional<TrainerAdvice> advice = Advise(tables, Hand{101, 201, 301, 401, 314}, 5, 50);
  ASSERT_TRUE(advice.has_value());
  EXPECT_EQ(advice->best, 0b01111u);  // fewer cards first
  const HoldVerdict all = advice->Judge(31);
  EXPECT_FALSE(all.mistake);
  EXPECT_EQ(all.costHundredths, 0);
  EXPECT_EQ(advice->Ranked()[1], 31u);
  const HoldVerdict three = advice->Judge(0b00111);  // three deuces and a draw of two
  EXPECT_TRUE(three.mistake);
  EXPECT_GT(three.costHundredths, 0);
}

TEST(Trainer, RefusesWhatNoTableDeals) {
  const HoldEvaluator tables(LoadVariant(GAME::jacks_or_better), 1);
  const Hand good{314, 313, 312, 311, 310};
  EXPECT_TRUE(Advise(tables, good, 1, 1).has_value());
  EXPECT_TRUE(Advise(tables, good, 5, TrainerAdvice::kMaxHands).has_value());
  struct Case {
    Hand hand;
    int bet;
    int hands;
  };
  const Case cases[] = {
      {good, 0, 10},
      {good, 6, 10},
      {good, 5, 0},
      {good, 5, TrainerAdvice::kMaxHands + 1},
      {{314, 314, 312, 311, 310}, 5, 10},  // a card twice
      {{0, 313, 312, 311, 310}, 5, 10},    // a joker in a plain deck
      {{101, 313, 312, 311, 310}, 5, 10},  // a wild deuce in a plain deck
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Advise(tables, c.hand, c.bet, c.hands).has_value())
        << ::testing::PrintToString(c.hand) << " bet " << c.bet << " hands " << c.hands;
  }
}

TEST(Trainer, RoundingAndTexts) {
  struct Rounding {
    Credits credits;
    std::int64_t hundredths;
  };
  const Rounding roundings[] = {
      {{1, 3}, 33},    {{2, 3}, 67},   {{1, 200}, 1},       {{1, 201}, 0},
      {{-1, 200}, -1}, {{-2, 3}, -67}, {{1234, 1}, 123400}, {{0, 7}, 0},
  };
  for (const Rounding& r : roundings) {
    EXPECT_EQ(r.credits.Hundredths(), r.hundredths)
        << r.credits.numerator << "/" << r.credits.denominator;
  }
  struct Text {
    std::int64_t hundredths;
    const char* text;
  };
  const Text texts[] = {
      {0, "0.00"},    {5, "0.05"},   {1234, "12.34"},
      {-50, "-0.50"}, {100, "1.00"}, {INT64_MIN, "-92233720368547758.08"},
  };
  for (const Text& t : texts) EXPECT_EQ(CreditsText(t.hundredths), t.text);
  EXPECT_EQ(HoldMask({true, false, true, false, false}), 0b00101u);
  EXPECT_EQ(HoldMask({false, false, false, false, true}), 0b10000u);
  EXPECT_EQ(HoldMask({}), 0u);
}

// A session of judged rounds: two mistakes among seven, their costs as shown, then a reset.
TEST(TrainerTally, CountsRoundsMistakesAndWhatTheyCost) {
  TrainerTally tally;
  EXPECT_EQ(tally.AccuracyTenths(), std::nullopt);
  EXPECT_EQ(tally.AccuracyText(), "-");
  const auto verdict = [](bool mistake, std::int64_t hundredths) {
    HoldVerdict v;
    v.mistake = mistake;
    v.costHundredths = hundredths;
    return v;
  };
  tally.Add(verdict(false, 0));
  EXPECT_EQ(tally.AccuracyText(), "100.0%");
  tally.Add(verdict(true, 1250));
  tally.Add(verdict(false, 0));
  EXPECT_EQ(tally.AccuracyText(), "66.6%");  // 2 of 3, rounded down
  tally.Add(verdict(true, 399));
  for (int i = 0; i < 3; ++i) tally.Add(verdict(false, 0));
  EXPECT_EQ(tally.Rounds(), 7);
  EXPECT_EQ(tally.Mistakes(), 2);
  EXPECT_EQ(tally.LostHundredths(), 1649);
  EXPECT_EQ(CreditsText(tally.LostHundredths()), "16.49");
  EXPECT_EQ(tally.AccuracyTenths(), 714);
  EXPECT_EQ(tally.AccuracyText(), "71.4%");
  tally.Reset();
  EXPECT_EQ(tally.Rounds(), 0);
  EXPECT_EQ(tally.Mistakes(), 0);
  EXPECT_EQ(tally.LostHundredths(), 0);
  EXPECT_EQ(tally.AccuracyText(), "-");
  // One slip in two thousand is still not a perfect session.
  for (int i = 0; i < 1999; ++i) tally.Add(verdict(false, 0));
  tally.Add(verdict(true, 1));
  EXPECT_EQ(tally.AccuracyText(), "99.9%");
}

}  // namespace
}  // namespace cw::rules
