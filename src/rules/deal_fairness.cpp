/*
 * Tests whether observed deals follow the exact odds of their deck. ClassifyDeal gives each hand
 * one class, and EnumerateDealCounts applies it to every possible deal; ExactDealCounts returns
 * the same figures from constants. CheckFairness scales those counts to the number of observed
 * deals, pools rare classes into cells and sums a chi-square statistic, which ChiSquarePValue
 * turns into a probability through RegularizedGammaQ. The numeric order of DealClass ties it
 * together: it indexes the names, the count tables and the observed figures, and it sets the
 * pooling direction.
 */
#include "rules/deal_fairness.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw::rules {

namespace {

constexpr std::array<std::string_view, kDealClasses> kNames{
    "NOTHING", "ONE PAIR",   "TWO PAIR",       "THREE OF A KIND", "STRAIGHT",
    "FLUSH",   "FULL HOUSE", "FOUR OF A KIND", "STRAIGHT FLUSH",  "FIVE OF A KIND"};

constexpr std::string_view kAnyHand = "ANY HAND";

// By DealClass, from EnumerateDealCounts.
constexpr DealCounts kPlainCounts{1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 40, 0};
// Each table must add up to the number of five-card deals of its deck: 2,598,960 for 52 cards,
// 2,869,685 for 53 and 3,162,510 for 54. A change to ClassifyDeal that moves hands between classes
// makes these figures stale.
constexpr DealCounts kWildDeuceCounts{799680, 1225008, 95040, 355080, 62232,
                                      14472,  12672,   31552, 2552,   672};
constexpr DealCounts kWildDeuceJokerCounts{799680, 1341180, 95040, 458040, 84000,
                                           18956,  15048,   51688, 4552,   1501};
constexpr DealCounts kOneJokerCounts{1302540, 1268088, 123552, 137280, 20532,
                                     7804,    6552,    3120,   204,    13};
constexpr DealCounts kTwoJokerCounts{1302540, 1437936, 123552, 232968, 34704,
                                     11388,   9360,    9360,   624,    78};

// Whether natural ranks (bit r for rank r, all distinct) fit in five consecutive ranks, the ace
// also low.
bool FitsStraight(unsigned rankSet) {
  // The ace also stands below the two.
  const unsigned withLowAce = rankSet | ((rankSet >> kAce & 1u) << 1);
  // Wild cards fill whatever gaps a window has, so only natural ranks outside it matter. A 2 3
  // with two wilds fits at low = 1, where the ace counts as bit 1 and its high bit is masked off.
  for (int low = 1; low <= 10; ++low) {
    const unsigned window = 0x1Fu << low;
    // Every natural rank inside the window (the ace either high or, for the lowest one, low).
    const unsigned outside = (low == 1 ? withLowAce & ~(1u << kAce) : rankSet) & ~window;
    if (outside == 0) return true;
  }
  return false;
}

}  // namespace

std::string_view DealClassName(DealClass dealClass) {
  const auto index = static_cast<std::size_t>(dealClass);
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

DealClass ClassifyDeal(const Hand& cards) {
  std::array<int, 15> count{};
  unsigned rankSet = 0;
  unsigned suits = 0;
  int wild = 0;
  for (const int code : cards) {
    if (IsWild(code)) {
      ++wild;
      continue;
    }
    const int rank = Rank(code);
    ++count[static_cast<std::size_t>(rank)];
    rankSet |= 1u << rank;
    suits |= 1u << Suit(code);
  }
  int most = 0;
  int pairs = 0;
  for (const int c : count) {
    most = std::max(most, c);
    if (c == 2) ++pairs;
  }
  const bool suited = (suits & (suits - 1)) == 0;  // one suit (or none: all wild)
  // The rank set hides duplicates, so 5 5 6 7 8 would seem to fit a window; requiring at most one
  // card per rank rules that out.
  const bool straight = most <= 1 && FitsStraight(rankSet);
  // The tests run from the best class down, and wilds can satisfy several. Three wilds with a
  // suited 7 and 8 also reach 3 + 1 = 4 of a kind, so the straight flush must be tested first.
  if (wild + most >= 5) return DealClass::five_of_a_kind;
  if (straight && suited) return DealClass::straight_flush;
  if (wild + most >= 4) return DealClass::four_of_a_kind;
  // One wild with three alike, or two wilds with a pair, has already returned as four of a kind,
  // which leaves two pairs plus a wild as the only wild full house.
  if ((wild == 0 && most == 3 && pairs == 1) || (wild == 1 && pairs == 2))
    return DealClass::full_house;
  if (suited) return DealClass::flush;
  if (straight) return DealClass::straight;
  if (wild + most >= 3) return DealClass::three_of_a_kind;
  // Only natural pairs get here, because a wild beside a pair already made three of a kind.
  if (pairs == 2) return DealClass::two_pair;
  if (wild + most >= 2) return DealClass::one_pair;
  return DealClass::nothing;
}

DealCounts EnumerateDealCounts(int isJoker, bool isDeuce) {
  const std::vector<int> deck = BuildDeck(isJoker, isDeuce);
  const int n = static_cast<int>(deck.size());
  DealCounts counts{};
  Hand hand{};
  // Strictly rising positions visit each set of five cards once, whatever the deal order. Two
  // jokers count as separate cards because they hold separate positions.
  for (int a = 0; a < n; ++a) {
    hand[0] = deck[static_cast<std::size_t>(a)];
    for (int b = a + 1; b < n; ++b) {
      hand[1] = deck[static_cast<std::size_t>(b)];
      for (int c = b + 1; c < n; ++c) {
        hand[2] = deck[static_cast<std::size_t>(c)];
        for (int d = c + 1; d < n; ++d) {
          hand[3] = deck[static_cast<std::size_t>(d)];
          for (int e = d + 1; e < n; ++e) {
            hand[4] = deck[static_cast<std::size_t>(e)];
            ++counts[static_cast<std::size_t>(ClassifyDeal(hand))];
          }
        }
      }
    }
  }
  return counts;
}

DealCounts ExactDealCounts(int isJoker, bool isDeuce) {
  // From EnumerateDealCounts; a test counts them again.
  if (isDeuce) {
    if (isJoker == 0) return kWildDeuceCounts;
    return isJoker == 1 ? kWildDeuceJokerCounts : DealCounts{};
  }
  switch (isJoker) {
    case 0:
      return kPlainCounts;
    case 1:
      return kOneJokerCounts;
    case 2:
      return kTwoJokerCounts;
    default:
      return {};
  }
}

std::string DeckName(DeckKind deck) {
  if (deck.isDeuce) return deck.isJoker == 0 ? "DEUCES WILD DECK" : "DEUCES AND JOKER DECK";
  switch (deck.isJoker) {
    case 0:
      return "52-CARD DECK";
    case 1:
      return "DECK WITH A JOKER";
    default:
      return "DECK WITH " + std::to_string(deck.isJoker) + " JOKERS";
  }
}

FairnessResult CheckFairness(std::span<const std::int64_t, kDealClasses> observed,
                             const DealCounts& exact, double minExpected) {
  FairnessResult result;
  std::int64_t all = 0;
  for (const std::int64_t count : exact) all += count;
  for (const std::int64_t count : observed) result.deals += count;
  // A deck without a table has all-zero counts and stops here, before the division by `all`, with
  // testable still false.
  if (all <= 0 || result.deals <= 0) return result;
  const double deals = static_cast<double>(result.deals);
  bool impossibleSeen = false;
  // From the best class down, each cell collects classes until it expects enough deals.
  FairnessBin pending;
  int pendingClasses = 0;
  DealClass lowest = DealClass::nothing;
  bool fromTop = true;
  const auto flush = [&] {
    // Only the first cell closed can be called "OR BETTER", since it alone reaches up to the best
    // class; later pooled cells keep their joined names.
    if (pendingClasses > 1 && fromTop) {
      pending.label = lowest == DealClass::nothing
                          ? std::string(kAnyHand)
                          : std::string(DealClassName(lowest)) + " OR BETTER";
    }
    result.bins.push_back(pending);
    pending = {};
    pendingClasses = 0;
    fromTop = false;
  };
  for (int k = kDealClasses - 1; k >= 0; --k) {
    const auto index = static_cast<std::size_t>(k);
    // A class with no possible deals would expect zero, and the statistic divides by the expected
    // count.
    if (exact[index] == 0) {
      if (observed[index] > 0) impossibleSeen = true;
      continue;
    }
    const auto dealClass = static_cast<DealClass>(k);
    pending.label = pendingClasses == 0
                        ? std::string(DealClassName(dealClass))
                        : pending.label + " / " + std::string(DealClassName(dealClass));
    pending.observed += observed[index];
    pending.expected += deals * static_cast<double>(exact[index]) / static_cast<double>(all);
    lowest = dealClass;
    ++pendingClasses;
    // For 100 deals from the plain deck and a minimum of 5, the classes down to three of a kind
    // expect about 2.9 together. Two pair lifts that to 7.6 and closes the cell; one pair and
    // nothing then stand alone, giving three cells.
    if (pending.expected >= minExpected) flush();
  }
  if (pendingClasses > 0) {
    // What is left at the bottom joins the cell above it.
    if (result.bins.empty()) {
      flush();
    } else {
      FairnessBin& last = result.bins.back();
      last.label += " / " + pending.label;
      last.observed += pending.observed;
      last.expected += pending.expected;
      if (result.bins.size() == 1) last.label = kAnyHand;
    }
  }
  for (const FairnessBin& bin : result.bins) {
    const double difference = static_cast<double>(bin.observed) - bin.expected;
    result.statistic += difference * difference / bin.expected;
  }
  // One degree is lost because observed and expected counts share the same total. Ten plain deals
  // pool into a single cell, so nothing can be tested yet.
  result.degreesOfFreedom = static_cast<int>(result.bins.size()) - 1;
  result.testable = result.degreesOfFreedom >= 1;
  // This overrides even a single-cell result: one sighting of an impossible class is decisive at
  // any sample size.
  if (impossibleSeen) {
    result.statistic = std::numeric_limits<double>::infinity();
    result.pValue = 0;
    result.testable = true;
  } else if (result.testable) {
    result.pValue = ChiSquarePValue(result.statistic, result.degreesOfFreedom);
  }
  return result;
}

double RegularizedGammaQ(double a, double x) {
  if (!(a > 0) || !(x >= 0)) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return 1;
  if (std::isinf(x)) return 0;
  // Working in logarithms keeps x to the power a and Gamma(a) from overflowing before they are
  // combined.
  const double logPrefix = a * std::log(x) - x - std::lgamma(a);
  constexpr double kEpsilon = 1e-15;
  constexpr int kMaxTerms = 1000;
  if (x < a + 1) {
    // The series of P(a, x) converges quickly here.
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    return std::clamp(1 - sum * std::exp(logPrefix), 0.0, 1.0);
  }
  // The continued fraction of Q(a, x), by the modified Lentz method.
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // Both guards replace a vanishing value, since d is inverted next and c divides in the
    // following round.
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < kEpsilon) break;
  }
  return std::clamp(std::exp(logPrefix) * h, 0.0, 1.0);
}

double ChiSquarePValue(double statistic, int degreesOfFreedom) {
  if (degreesOfFreedom < 1) return 1;
  if (!(statistic > 0)) return 1;
  // A statistic of 5.99 with 2 degrees gives Q(1, 2.995) = exp(-2.995), about 0.05.
  return RegularizedGammaQ(degreesOfFreedom / 2.0, statistic / 2.0);
}

}  // namespace cw::rules
