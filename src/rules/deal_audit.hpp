#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/deal_fairness.hpp"
#include "rules/round_dealer.hpp"

namespace cw::rules {

// The audit of every card a deck dealt and drew: counts kept per deck, added to one round at a
// time, then tested. Every test asks whether the counts could come from a fair deck.
struct DeckTally {
  explicit DeckTally(DeckKind kind);

  DeckKind deck;
  int size = 0;      // cards in the deck
  int distinct = 0;  // different codes (two jokers are one)
  std::int64_t rounds = 0;
  std::int64_t deals = 0;  // hands dealt: every hand of every round
  std::int64_t draws = 0;  // replacement cards
  // Records that name a card the deck could not have given at that moment.
  std::int64_t impossible = 0;
  std::array<std::int64_t, kDealClasses> classes{};
  // By position 0..4, then by distinct code in deck order.
  std::vector<std::int64_t> positions;
  // A replacement's rank among the cards its hand still had, in deck order (two jokers one
  // rank), by the count left and whether both jokers were among them.
  std::vector<std::vector<std::int64_t>> ranks;
  // Positions where neighbouring hands both drew, and the cards they agreed on. What a fair deck
  // expects of them is kept as whole sums, by whether both jokers were left, so that a round
  // taken out again leaves the counts exactly as they were.
  std::int64_t pairsCompared = 0;
  std::int64_t agreements = 0;
  std::array<std::int64_t, 2> sharedPositions{};  // positions both neighbours drew at
  std::array<std::int64_t, 2> sharedPairs{};      // ordered pairs of such positions in a pair
  double AgreementsExpected() const;
  double AgreementsVariance() const;

  void Add(const DeckRound& round) { Count(round, 1); }
  // A round counted before and now dropped from the store.
  void Remove(const DeckRound& round) { Count(round, -1); }

  // The counts alone, not the scratch space.
  bool operator==(const DeckTally& other) const;
  // No count below zero (a round taken out that was never counted).
  bool Consistent() const;

 private:
  void Count(const DeckRound& round, int sign);
  // The lowest deck place of `code` still in `mask`, or -1.
  int Find(std::uint64_t mask, int code) const;

  std::vector<int> _cards;                // the deck in its order
  std::vector<int> _cell;                 // distinct-code index of each place
  std::array<std::int8_t, 415> _place{};  // first place of each code, -1 when none
  std::vector<std::array<int, 5>> _drawn;
};

// Every deck's tally and the records that could not be read, as the store keeps them between
// rounds: decks in their kind's order.
struct DealTallies {
  std::vector<DeckTally> decks;
  std::int64_t unreadable = 0;
  DeckTally& Of(DeckKind kind);
  // Decks whose every round was taken out again go.
  void DropEmpty();
  bool operator==(const DealTallies&) const = default;
};
std::vector<std::uint8_t> EncodeTallies(const DealTallies& tallies);
// Nothing when the bytes are not tallies, or a count is below zero.
std::optional<DealTallies> DecodeTallies(std::span<const std::uint8_t> bytes);

// One test of the audit.
struct AuditTest {
  // "HAND CLASS", "NOTHING SHARE", "POSITIONS", "FIRST CARD", "DRAW RANKS", "NEIGHBOURS"
  std::string name;
  std::int64_t samples = 0;  // deals or cards it looked at
  int cells = 0;
  double statistic = 0;
  int degreesOfFreedom = 0;
  double pValue = 1;
  // False while the counts are too few for the test.
  bool testable = false;
  // The figure behind it, in words: "CARD 214 FIRST 0 TIMES, 19.2 EXPECTED".
  std::string detail;
  // Its share of the level when the tests are held together.
  double weight = 1;
  // The level it was held to once every test is counted (Holm); 0 when it was not made.
  double threshold = 0;
  bool failed = false;
};

struct DeckAudit {
  DeckKind deck;
  std::int64_t rounds = 0;
  std::int64_t deals = 0;
  std::int64_t draws = 0;
  FairnessResult handClass;  // the hand-class test with its cells
  std::vector<AuditTest> tests;
};

// The six tests of one deck's counts; cells pooled until each expects `minExpected`. The share of
// first hands that make nothing carries most of the level: it is where a dealing that changes the
// mix of hands shows first, and a chi-square over every class spreads that over many cells.
inline constexpr double kNothingShareWeight = 0.7;
inline constexpr double kOtherTestWeight = 0.06;
DeckAudit AuditDeck(const DeckTally& tally, double minExpected = 5.0);

struct AuditVerdict {
  std::vector<DeckAudit> decks;
  double level = 0.01;
  int testsMade = 0;
  std::int64_t deals = 0;
  bool biased = false;
  // "NO SIGN OF BIAS IN 48,000 DEALS", "THE DEALS DIFFER FROM A FAIR DECK: FIRST CARD,
  // P 0.0003" or "NOT ENOUGH ROUNDS YET".
  std::string text;
};

// Every deck's tests held together at `level` (all of them at once, by Holm's step-down
// correction with the tests' weights), with the verdict in words.
AuditVerdict JudgeAudits(std::vector<DeckAudit> decks, double level = 0.01);

// "0.523", "0.0003", "1.7E-42".
std::string PValueText(double p);

// The chance of a count at least as far from the expected as `observed` of `trials` with
// chance `p` each, both sides (twice the nearer tail, at most 1). Exact.
double BinomialTwoSided(std::int64_t observed, std::int64_t trials, double p);

}  // namespace cw::rules
