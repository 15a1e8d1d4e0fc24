#include "rules/deal_audit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules/deal_fairness.hpp"
#include "rules/round_dealer.hpp"

namespace cw::rules {
namespace {

// The survival function of chi-square in closed form: from df 1 (erfc) or df 2 (exp) up by
// Q(x; k + 2) = Q(x; k) + (x/2)^(k/2) e^(-x/2) / Gamma(k/2 + 1).
long double ClosedFormChiSquare(long double x, int df) {
  const long double half = x / 2;
  long double q = df % 2 == 1 ? std::erfc(std::sqrt(half)) : std::exp(-half);
  for (int k = df % 2 == 1 ? 1 : 2; k < df; k += 2) {
    const long double a = k / 2.0L;
    q += std::exp(a * std::log(half) - half - std::lgamma(a + 1));
  }
  return q;
}

TEST(AuditPValues, ChiSquareSurvivalMatchesItsClosedFormIntoTheFarTail) {
  for (const int df : {1, 2, 3, 4, 7, 10, 51, 100, 259}) {
    for (const double x : {0.5, 3.0, 10.0, 40.0, 120.0, 300.0, 450.0}) {
      const long double exact = ClosedFormChiSquare(x, df);
      if (exact < 1e-290L) continue;
      const double p = ChiSquarePValue(x, df);
      EXPECT_NEAR(p / static_cast<double>(exact), 1.0, 1e-9) << "df " << df << " x " << x;
    }
  }
  // Known quantiles: chi-square 6.6349 at df 1 and 23.2093 at df 10 are the 1 % points.
  EXPECT_NEAR(ChiSquarePValue(6.634897, 1), 0.01, 1e-7);
  EXPECT_NEAR(ChiSquarePValue(23.209251, 10), 0.01, 1e-7);
}

TEST(AuditPValues, BinomialTailsAreExact) {
  // 10 fair coins: at most 2 heads has chance 56/1024, both sides twice that.
  EXPECT_NEAR(BinomialTwoSided(2, 10, 0.5), 112.0 / 1024, 1e-12);
  EXPECT_NEAR(BinomialTwoSided(9, 10, 0.5), 22.0 / 1024, 1e-12);
  EXPECT_EQ(BinomialTwoSided(5, 10, 0.5), 1.0);
  // A card never first in 1,000 deals of 52.
  EXPECT_NEAR(BinomialTwoSided(0, 1000, 1.0 / 52) / (2 * std::pow(51.0 / 52, 1000)), 1.0, 1e-9);
  // Far in the upper tail: 60 of 100 at 1/10 is about 1.9e-27 (sum of the terms).
  double tail = 0;
  for (int k = 60; k <= 100; ++k)
    tail += std::exp(std::lgamma(101) - std::lgamma(k + 1) - std::lgamma(101 - k) +
                     k * std::log(0.1) + (100 - k) * std::log(0.9));
  EXPECT_NEAR(BinomialTwoSided(60, 100, 0.1) / (2 * tail), 1.0, 1e-9);
}

TEST(AuditPValues, TextsKeepTheFiguresReadable) {
  EXPECT_EQ(PValueText(0.5234), "0.523");
  EXPECT_EQ(PValueText(0.00031), "0.0003");
  EXPECT_EQ(PValueText(1.7e-42), "1.7E-42");
  EXPECT_EQ(PValueText(0), "0");
}

DeckAudit FakeAudit(DeckKind deck, std::vector<double> pValues) {
  DeckAudit audit;
  audit.deck = deck;
  audit.deals = 1000;
  const char* names[] = {"HAND CLASS", "POSITIONS", "FIRST CARD", "DRAW RANKS", "NEIGHBOURS"};
  for (std::size_t i = 0; i < pValues.size(); ++i) {
    AuditTest& test = audit.tests.emplace_back();
    test.name = names[i % 5];
    test.pValue = pValues[i];
    test.testable = pValues[i] >= 0;
  }
  return audit;
}

TEST(AuditVerdicts, HolmHoldsTheTestsTogetherAtTheLevel) {
  // 5 tests at 1 %: the smallest needs 0.002, the next 0.0025, and so on.
  AuditVerdict fair = JudgeAudits({FakeAudit({}, {0.0021, 0.5, 0.3, 0.9, 0.04})});
  EXPECT_FALSE(fair.biased);
  EXPECT_EQ(fair.testsMade, 5);
  EXPECT_EQ(fair.text, "NO SIGN OF BIAS IN 1,000 DEALS");
  EXPECT_DOUBLE_EQ(fair.decks[0].tests[0].threshold, 0.002);

  AuditVerdict biased = JudgeAudits({FakeAudit({}, {0.5, 0.0024, 0.0003, 0.9, 0.04})});
  EXPECT_TRUE(biased.biased);
  EXPECT_EQ(biased.text, "THE DEALS DIFFER FROM A FAIR DECK: FIRST CARD, P 0.0003 (AND 1 MORE)");
  EXPECT_TRUE(biased.decks[0].tests[1].failed);
  EXPECT_FALSE(biased.decks[0].tests[4].failed);

  // Tests not yet made do not count; with two decks the deck is named.
  AuditVerdict two = JudgeAudits({FakeAudit({}, {0.5, -1, -1}), FakeAudit({0, true}, {0.001})});
  EXPECT_EQ(two.testsMade, 2);
  EXPECT_EQ(two.text, "THE DEALS DIFFER FROM A FAIR DECK: DEUCES WILD DECK, HAND CLASS, P 0.001");
  EXPECT_EQ(JudgeAudits({FakeAudit({}, {-1})}).text, "NOT ENOUGH ROUNDS YET");
}

TEST(AuditVerdicts, EachTestIsHeldToItsShareOfTheLevel) {
  // The nothing share 0.7 of 1 %, the other five 0.06 each: the same p fails one and not another.
  DeckAudit audit = FakeAudit({}, {0.5, 0.006, 0.006, 0.9, 0.5, 0.04});
  for (AuditTest& test : audit.tests) test.weight = kOtherTestWeight;
  audit.tests[1].name = "NOTHING SHARE";
  audit.tests[1].weight = kNothingShareWeight;
  const AuditVerdict verdict = JudgeAudits({audit});
  EXPECT_TRUE(verdict.biased);
  EXPECT_EQ(verdict.text, "THE DEALS DIFFER FROM A FAIR DECK: NOTHING SHARE, P 0.006");
  EXPECT_DOUBLE_EQ(verdict.decks[0].tests[1].threshold, 0.007);
  EXPECT_TRUE(verdict.decks[0].tests[1].failed);
  // Once it fails, the rest share the whole level: 0.06 / 0.3 of 1 % for the next.
  EXPECT_NEAR(verdict.decks[0].tests[2].threshold, 0.002, 1e-12);
  EXPECT_FALSE(verdict.decks[0].tests[2].failed);
}

// Where sessions take their round seeds from.
RoundSeed NextSeed(std::mt19937_64& source) {
  RoundSeed seed{};
  for (std::size_t i = 0; i < seed.size(); i += 8) {
    const std::uint64_t word = source();
    for (std::size_t b = 0; b < 8; ++b) seed[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return seed;
}

// Holds what a simple player holds: cards of a repeated rank and wild cards.
std::array<bool, 5> SimpleHolds(const Hand& hand) {
  std::array<bool, 5> held{};
  for (std::size_t i = 0; i < 5; ++i) {
    if (IsWild(hand[i])) held[i] = true;
    for (std::size_t j = 0; j < 5; ++j) {
      if (i != j && !IsWild(hand[i]) && Rank(hand[i]) == Rank(hand[j])) held[i] = true;
    }
  }
  return held;
}

using MakeDealer = std::function<std::unique_ptr<RoundDealer>(const RoundSeed&)>;

// One round through the dealing path the game takes: a dealer from its seed, the first hand,
// every hand's draw, the round's record.
DeckRound PlayRound(DeckKind kind, int hands, const RoundSeed& seed, const MakeDealer& make) {
  const std::unique_ptr<RoundDealer> dealer = make(seed);
  std::vector<int> deck;
  const Hand dealt = dealer->DealFirst(kind, deck);
  std::vector<Hand> cards(1, dealt);
  const std::vector<std::array<bool, 5>> held(static_cast<std::size_t>(hands), SimpleHolds(dealt));
  dealer->DrawAll(deck, cards, held);
  return RecordDeckRound(kind, dealt, cards, held);
}

// A session of such rounds, each added to the deck's tally.
DeckTally PlaySession(DeckKind kind, int rounds, int hands, std::uint64_t sessionSeed,
                      const MakeDealer& make) {
  std::mt19937_64 seeds(sessionSeed);
  DeckTally tally(kind);
  for (int r = 0; r < rounds; ++r) tally.Add(PlayRound(kind, hands, NextSeed(seeds), make));
  return tally;
}

std::unique_ptr<RoundDealer> FairDealer(const RoundSeed& seed) {
  return std::make_unique<RoundDealer>(seed);
}

// One card never comes first: a first draw that finds it draws again.
class NeverFirstDealer final : public RoundDealer {
 public:
  NeverFirstDealer(const RoundSeed& seed, int card) : RoundDealer(seed), _card(card) {}
  Hand DealFirst(DeckKind kind, std::vector<int>& deck) override {
    deck = BuildDeck(kind.isJoker, kind.isDeuce);
    Hand hand{};
    int index = Range(0, static_cast<int>(deck.size()));
    while (deck[static_cast<std::size_t>(index)] == _card)
      index = Range(0, static_cast<int>(deck.size()));
    hand[0] = deck[static_cast<std::size_t>(index)];
    deck.erase(deck.begin() + index);
    for (std::size_t p = 1; p < 5; ++p) hand[p] = DrawCard(deck, *this);
    return hand;
  }

 private:
  int _card;
};

// Every card, dealt or drawn, from the lower of two random places.
class LowerOfTwoDealer final : public RoundDealer {
 public:
  using RoundDealer::RoundDealer;
  int Range(int lo, int hi) override {
    return std::min(RoundDealer::Range(lo, hi), RoundDealer::Range(lo, hi));
  }
};

// A quarter of the first hands that make nothing are dealt again.
class RedealNothingDealer final : public RoundDealer {
 public:
  using RoundDealer::RoundDealer;
  Hand DealFirst(DeckKind kind, std::vector<int>& deck) override {
    const Hand hand = RoundDealer::DealFirst(kind, deck);
    if (ClassifyDeal(hand) == DealClass::nothing && Range(0, 4) == 0)
      return RoundDealer::DealFirst(kind, deck);
    return hand;
  }
};

AuditVerdict AuditSession(const DeckTally& tally) {
  return JudgeAudits({AuditDeck(tally)});
}

const AuditTest& Named(const AuditVerdict& verdict, std::string_view name) {
  for (const AuditTest& test : verdict.decks[0].tests) {
    if (test.name == name) return test;
  }
  static const AuditTest none;
  return none;
}

TEST(DealTallies, RoundsTakenOutAgainLeaveTheCountsOfThoseLeft) {
  // As the store drops its oldest deals: the first rounds added, then taken out, against a tally
  // that only ever had the others. One record names a card the deck never had.
  for (const DeckKind kind : {DeckKind{0, false}, DeckKind{2, false}, DeckKind{1, true}}) {
    SCOPED_TRACE(DeckName(kind));
    std::mt19937_64 seeds(kind.isJoker + 10);
    std::vector<DeckRound> rounds;
    for (int r = 0; r < 40; ++r)
      rounds.push_back(PlayRound(kind, 1 + r % 7, NextSeed(seeds), FairDealer));
    rounds[3].draws.at(0).card = 999;
    DeckTally kept(kind);
    DeckTally rolling(kind);
    for (std::size_t r = 0; r < rounds.size(); ++r) {
      rolling.Add(rounds[r]);
      if (r >= 10) rolling.Remove(rounds[r - 10]);
      if (r + 10 >= rounds.size()) kept.Add(rounds[r]);
    }
    EXPECT_EQ(rolling, kept);
    EXPECT_TRUE(rolling.Consistent());
    EXPECT_EQ(rolling.rounds, 10);
    EXPECT_GT(rolling.pairsCompared, 0);
    EXPECT_EQ(rolling.AgreementsExpected(), kept.AgreementsExpected());
    // Taking out a round never added goes below zero somewhere.
    DeckTally once(kind);
    once.Add(rounds[0]);
    once.Remove(rounds[1]);
    EXPECT_FALSE(once.Consistent());
  }
}

TEST(DealTallies, ReadBackAsWrittenAndRefusedWhenDamaged) {
  DealTallies tallies;
  for (const DeckKind kind : {DeckKind{1, true}, DeckKind{0, false}}) {
    std::mt19937_64 seeds(3);
    for (int r = 0; r < 20; ++r)
      tallies.Of(kind).Add(PlayRound(kind, 10, NextSeed(seeds), FairDealer));
  }
  tallies.unreadable = 2;
  // Decks in their kind's order, whatever the order first seen.
  ASSERT_EQ(tallies.decks.size(), 2u);
  EXPECT_EQ(tallies.decks[0].deck, (DeckKind{0, false}));
  const std::vector<std::uint8_t> bytes = EncodeTallies(tallies);
  const std::optional<DealTallies> back = DecodeTallies(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, tallies);

  DealTallies below;
  below.Of({0, false}).deals = -1;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> damaged{
      {"nothing", {}},
      {"another version",
       [&] {
         auto b = bytes;
         b[0] = 9;
         return b;
       }()},
      {"cut short", {bytes.begin(), bytes.end() - 3}},
      {"a byte too many",
       [&] {
         auto b = bytes;
         b.push_back(0);
         return b;
       }()},
      {"a count below zero", EncodeTallies(below)},
  };
  for (const Case& c : damaged) EXPECT_FALSE(DecodeTallies(c.bytes)) << c.what;
}

TEST(DealAudit, AFairSessionIsTestedOnEveryCountAndPasses) {
  const DeckTally tally = PlaySession({0, false}, 1000, 50, 7, FairDealer);
  EXPECT_EQ(tally.rounds, 1000);
  EXPECT_EQ(tally.deals, 50000);
  EXPECT_EQ(tally.impossible, 0);
  const AuditVerdict verdict = AuditSession(tally);
  EXPECT_EQ(verdict.testsMade, 6);
  for (const AuditTest& test : verdict.decks[0].tests) {
    EXPECT_TRUE(test.testable) << test.name;
    EXPECT_GT(test.pValue, verdict.level / 5) << test.name << " " << test.detail;
  }
  EXPECT_EQ(verdict.text, "NO SIGN OF BIAS IN 50,000 DEALS");
  // 5 x 52 cells of about 19 each, none pooled; the draw ranks by count left.
  EXPECT_EQ(Named(verdict, "POSITIONS").degreesOfFreedom, 5 * 51);
  EXPECT_GT(Named(verdict, "DRAW RANKS").samples, 100000);
}

struct Bias {
  const char* name;
  MakeDealer make;
  std::vector<std::string> caughtBy;
};

TEST(DealAudit, CardLevelBiasIsFlaggedIn1000RoundsOf50Hands) {
  const std::vector<Bias> biases{
      {"one card never first",
       [](const RoundSeed& seed) { return std::make_unique<NeverFirstDealer>(seed, 214); },
       {"FIRST CARD"}},
      {"the lower of two places",
       [](const RoundSeed& seed) { return std::make_unique<LowerOfTwoDealer>(seed); },
       {"FIRST CARD", "POSITIONS", "DRAW RANKS", "NEIGHBOURS"}},
  };
  for (const Bias& bias : biases) {
    for (std::uint64_t session = 1; session <= 3; ++session) {
      const AuditVerdict verdict =
          AuditSession(PlaySession({0, false}, 1000, 50, session, bias.make));
      EXPECT_TRUE(verdict.biased) << bias.name << ", session " << session << ": " << verdict.text;
      for (const std::string& name : bias.caughtBy) {
        EXPECT_TRUE(Named(verdict, name).failed) << bias.name << ", session " << session << ": "
                                                 << name << " P " << Named(verdict, name).pValue;
      }
    }
  }
}

TEST(DealAudit, RedealtNothingHandsAreFlaggedNineTimesInTenIn1000RoundsAndAlwaysIn3000) {
  // A quarter of the nothing hands dealt again moves the share of nothing by about 4 standard
  // errors in 1,000 first hands; the exact test of that share, held to 0.7 of the 1 %, flags
  // about 90 % of such sessions (4,000 seeded sessions); by 3,000 rounds every one.
  const MakeDealer make = [](const RoundSeed& seed) {
    return std::make_unique<RedealNothingDealer>(seed);
  };
  int flagged = 0;
  for (std::uint64_t session = 1; session <= 12; ++session) {
    const AuditVerdict verdict = AuditSession(PlaySession({0, false}, 1000, 50, session, make));
    if (verdict.biased) {
      ++flagged;
      EXPECT_TRUE(Named(verdict, "NOTHING SHARE").failed || Named(verdict, "HAND CLASS").failed)
          << verdict.text;
    }
  }
  EXPECT_GE(flagged, 10);
  for (std::uint64_t session = 1; session <= 4; ++session) {
    const AuditVerdict verdict = AuditSession(PlaySession({0, false}, 3000, 5, session, make));
    EXPECT_TRUE(Named(verdict, "NOTHING SHARE").failed)
        << "session " << session << ": " << verdict.text;
  }
}

TEST(DealAudit, FairSessionsAreFlaggedAboutOnceInAHundred) {
  // 500 fair sessions on the three kinds of deck: the audit as a whole at 1 %, and each test's
  // p under 0.05 about once in twenty (the first card's exact test somewhat less often).
  const std::array<DeckKind, 3> decks{DeckKind{0, false}, DeckKind{2, false}, DeckKind{1, true}};
  constexpr int kSessions = 500;
  constexpr std::size_t kTests = 6;
  int flagged = 0;
  std::array<int, kTests> under5{};
  for (int s = 0; s < kSessions; ++s) {
    const DeckKind deck = decks[static_cast<std::size_t>(s % 3)];
    const AuditVerdict verdict =
        AuditSession(PlaySession(deck, 300, 10, 1000 + static_cast<std::uint64_t>(s), FairDealer));
    ASSERT_EQ(verdict.testsMade, static_cast<int>(kTests));
    flagged += verdict.biased ? 1 : 0;
    for (std::size_t t = 0; t < kTests; ++t)
      under5[t] += verdict.decks[0].tests[t].pValue < 0.05 ? 1 : 0;
  }
  EXPECT_GE(flagged, 1);
  EXPECT_LE(flagged, 12);
  const AuditVerdict names = AuditSession(PlaySession(decks[0], 300, 10, 1, FairDealer));
  for (std::size_t t = 0; t < kTests; ++t) {
    const std::string& name = names.decks[0].tests[t].name;
    EXPECT_LE(under5[t], 40) << name;
    if (name != "FIRST CARD") {
      EXPECT_GE(under5[t], 12) << name;
    }
  }
}

}  // namespace
}  // namespace cw::rules
