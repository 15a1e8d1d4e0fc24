#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/card.hpp"

namespace cw::rules {

// What a dealt hand is, before any hold: its best poker class with every wild card (joker or wild
// deuce) counted as whatever card helps most, so one set of classes fits every deck. Without
// wild cards these are the usual ten classes with the royal flush inside the straight flush, and
// five of a kind never happens. Ordered from the worst to the best.
enum class DealClass {
  nothing,
  one_pair,
  two_pair,
  three_of_a_kind,
  straight,
  flush,
  full_house,
  four_of_a_kind,
  straight_flush,
  five_of_a_kind,
};
inline constexpr int kDealClasses = 10;

std::string_view DealClassName(DealClass dealClass);

// The class of five cards of one deck (distinct codes, except two jokers).
DealClass ClassifyDeal(const Hand& cards);

// How many of all the possible five-card deals from a deck fall in each class, by DealClass.
using DealCounts = std::array<std::int64_t, kDealClasses>;

// Counted by going through every deal of the deck (2.6 to 3.2 million): exact, and slow for a
// frame (a second or so in a debug build).
DealCounts EnumerateDealCounts(int isJoker, bool isDeuce);

// The same figures, kept in a table so that no screen has to count them. Decks other than the
// five the variants use (plain, wild deuces, one joker, two jokers, wild deuces and a joker)
// get all zeros.
DealCounts ExactDealCounts(int isJoker, bool isDeuce);

// A deck the variants deal from.
struct DeckKind {
  int isJoker = 0;
  bool isDeuce = false;
  bool operator==(const DeckKind&) const = default;
};
std::string DeckName(DeckKind deck);

// One cell of a chi-square test: classes pooled until the expected count is large enough.
struct FairnessBin {
  std::string label;
  std::int64_t observed = 0;
  double expected = 0;
};

struct FairnessResult {
  std::vector<FairnessBin> bins;
  std::int64_t deals = 0;
  double statistic = 0;
  int degreesOfFreedom = 0;
  double pValue = 1;
  // False with fewer than two cells: no test can be made yet.
  bool testable = false;
};

// Observed deals by class against the exact counts of their deck. Classes are pooled, from the
// best down, until each cell expects at least `minExpected` deals (what the chi-square
// approximation needs); a class the deck cannot deal is left out unless it was seen, which
// fails the test outright.
FairnessResult CheckFairness(std::span<const std::int64_t, kDealClasses> observed,
                             const DealCounts& exact, double minExpected = 5.0);

// Q(a, x) = Gamma(a, x) / Gamma(a), the regularised upper incomplete gamma function, for a > 0
// and x >= 0.
double RegularizedGammaQ(double a, double x);

// The chance that a chi-square variable with `degreesOfFreedom` reaches `statistic`.
double ChiSquarePValue(double statistic, int degreesOfFreedom);

}  // namespace cw::rules
