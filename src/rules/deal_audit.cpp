/*
 * Checks recorded deals and draws against what a fair deck would give. DeckTally::Count adds a
 * round to the signed counts of its deck, or takes it out again, and DealTallies keeps one such
 * tally per kind of deck in a fixed order. AuditDeck turns a tally into six statistical tests, and
 * JudgeAudits weighs the tests of all decks together to reach one verdict at a given level.
 * EncodeTallies and DecodeTallies carry the raw counts to bytes and back; lengths and lookup
 * tables follow from the deck kind, so a tally must be built for its kind before its counts are
 * read in.
 */
#include "rules/deal_audit.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "money/number_format.hpp"

namespace cw::rules {

namespace {

// Bounds the count of cards left that has a row in DeckTally::ranks (0 to 63), and a deck must
// also fit the 64-bit masks used in Count.
constexpr int kMaxLeft = 64;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string CardText(int code) {
  return "CARD " + FormatPlain(code);
}

// The deck's order, for finding a card among those a hand still has.
struct DeckOrder {
  // Relies on equal codes standing side by side in the deck. Two jokers share a cell: codes 0, 0,
  // 102 get cells 0, 0, 1, so a 54-card deck has 53 cells.
  explicit DeckOrder(DeckKind kind) : cards(BuildDeck(kind.isJoker, kind.isDeuce)) {
    cell.assign(cards.size(), 0);
    for (std::size_t i = 0; i < cards.size(); ++i) {
      cell[i] = i > 0 && cards[i] == cards[i - 1] ? cell[i - 1] : (i > 0 ? cell[i - 1] + 1 : 0);
    }
  }
  std::vector<int> cards;
  std::vector<int> cell;  // distinct-code index of each place
};

// Cells of one row pooled from the first on until each expects `minExpected`; what is left at
// the end joins the last cell. A row adds its cells less one to the degrees of freedom, as its
// total is given.
struct ChiSquare {
  double statistic = 0;
  int degreesOfFreedom = 0;
  int cells = 0;
  // Starts below zero so that even a contribution of 0 supplies a first `worst` text.
  double worstContribution = -1;
  std::string worst;

  template <class Label>
  void AddRow(std::span<const std::int64_t> observed, std::span<const double> weights,
              double minExpected, Label label) {
    const std::int64_t total = std::accumulate(observed.begin(), observed.end(), std::int64_t{0});
    const double weight = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (total <= 0 || weight <= 0) return;
    struct Cell {
      std::size_t first;
      std::int64_t observed;
      double expected;
    };
    std::vector<Cell> pooled;
    Cell pending{0, 0, 0};
    for (std::size_t i = 0; i < observed.size(); ++i) {
      // While nothing is pending, the start moves along with i, so a pooled cell is labelled by
      // the first cell that gave it something.
      if (pending.expected == 0 && pending.observed == 0) pending.first = i;
      pending.observed += observed[i];
      // The row's total is shared out by weight: 490 draws over 49 cells of weight 1 expect 10 in
      // each.
      pending.expected += static_cast<double>(total) * weights[i] / weight;
      if (pending.expected >= minExpected) {
        pooled.push_back(pending);
        pending = {i + 1, 0, 0};
      }
    }
    // Joining the remainder to the last cell keeps a thin cell out of the sum, where dividing by a
    // small expectation would blow up its contribution.
    if (pending.expected > 0 || pending.observed > 0) {
      if (pooled.empty()) {
        pooled.push_back(pending);
      } else {
        pooled.back().observed += pending.observed;
        pooled.back().expected += pending.expected;
      }
    }
    // A single cell holds the whole total, so observed equals expected and there is nothing to
    // test; the row adds no degrees of freedom.
    if (pooled.size() < 2) return;
    cells += static_cast<int>(pooled.size());
    degreesOfFreedom += static_cast<int>(pooled.size()) - 1;
    for (const Cell& cell : pooled) {
      const double difference = static_cast<double>(cell.observed) - cell.expected;
      const double contribution = difference * difference / cell.expected;
      statistic += contribution;
      if (contribution > worstContribution) {
        worstContribution = contribution;
        worst = label(cell.first) + ": " + FormatGrouped(cell.observed) + " / " +
                Fixed(cell.expected, 1);
      }
    }
  }

  // Without a degree of freedom the p-value is 1 and the test is marked untestable, which keeps it
  // out of JudgeAudits.
  void Into(AuditTest& test) const {
    test.cells = cells;
    test.degreesOfFreedom = degreesOfFreedom;
    test.statistic = statistic;
    test.testable = degreesOfFreedom >= 1;
    test.pValue = test.testable ? ChiSquarePValue(statistic, degreesOfFreedom) : 1;
    test.detail = worst;
  }
};

// Overrides whatever the test found before. A p-value of 0 stays within any threshold JudgeAudits
// sets, so for a weighted test one impossible card is enough for a verdict of bias.
void MarkImpossible(AuditTest& test, std::int64_t count, std::string_view what) {
  if (count <= 0) return;
  test.testable = true;
  test.statistic = kInfinity;
  test.pValue = 0;
  test.detail = FormatGrouped(count) + " " + std::string(what) + " NO FAIR DECK COULD GIVE";
}

// The logarithm of C(n, k) * p^k * q^(n-k). As lgamma(n + 1) is log n!, large counts do not
// overflow the way the factorials themselves would.
double LogBinomialTerm(std::int64_t k, std::int64_t n, double logP, double logQ) {
  const double kd = static_cast<double>(k);
  const double nd = static_cast<double>(n);
  return std::lgamma(nd + 1) - std::lgamma(kd + 1) - std::lgamma(nd - kd + 1) + kd * logP +
         (nd - kd) * logQ;
}

}  // namespace

DeckTally::DeckTally(DeckKind kind) : deck(kind) {
  const DeckOrder order(kind);
  size = static_cast<int>(order.cards.size());
  distinct = order.cell.empty() ? 0 : order.cell.back() + 1;
  // Five rows, one per hand position, laid end to end with one cell per distinct card; cell c of
  // position p is at p * distinct + c.
  positions.assign(static_cast<std::size_t>(5 * distinct), 0);
  // Every row at its full width, so that counts added and taken out compare equal to fresh ones.
  ranks.resize(2 * kMaxLeft);
  // The key is 2 * cards left, plus 1 when both jokers are among them. Those odd rows are one cell
  // shorter because the jokers share a cell: key 98 (49 left) has 49 cells, key 99 has 48.
  for (std::size_t key = 0; key < ranks.size(); ++key) {
    const auto count = static_cast<std::int64_t>(key / 2);
    ranks[key].assign(
        static_cast<std::size_t>(key % 2 == 1 ? std::max<std::int64_t>(count - 1, 0) : count), 0);
  }
  _cards = order.cards;
  _cell = order.cell;
  _place.fill(-1);
  // Runs backwards so that the first place of a repeated code is written last and stays. Find
  // walks forward from there; -1 marks a code the deck does not have.
  for (std::size_t i = _cards.size(); i-- > 0;) {
    const int code = _cards[i];
    if (code >= 0 && code < static_cast<int>(_place.size()))
      _place[static_cast<std::size_t>(code)] = static_cast<std::int8_t>(i);
  }
}

// `mask` has a bit for each deck place still in play. Once the first joker is gone, the search
// moves on to the second; -1 means that no card of this code is left.
int DeckTally::Find(std::uint64_t mask, int code) const {
  if (code < 0 || code >= static_cast<int>(_place.size())) return -1;
  // Equal codes (two jokers) stand side by side from their first place.
  for (int at = _place[static_cast<std::size_t>(code)];
       at >= 0 && at < size && _cards[static_cast<std::size_t>(at)] == code; ++at) {
    if ((mask >> at & 1) != 0) return at;
  }
  return -1;
}

// `sign` is 1 to add a round and -1 to take the same round out. Every count, including those made
// before an early return, is changed by `sign`, so the second call undoes the first exactly.
void DeckTally::Count(const DeckRound& round, int sign) {
  rounds += sign;
  deals += sign * round.hands;
  draws += sign * static_cast<std::int64_t>(round.draws.size());
  // Shifting a 64-bit value by 64 is undefined, hence the separate case for a full mask.
  const std::uint64_t full = size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
  std::uint64_t afterDeal = full;
  for (std::size_t p = 0; p < 5; ++p) {
    const int at = Find(afterDeal, round.first[p]);
    if (at < 0) {
      // A dealt card that the deck no longer holds ends the round here: it gets no hand class and
      // its draws are not examined.
      impossible += sign;
      return;
    }
    afterDeal &= ~(std::uint64_t{1} << at);
    positions[p * static_cast<std::size_t>(distinct) +
              static_cast<std::size_t>(_cell[static_cast<std::size_t>(at)])] += sign;
  }
  classes[static_cast<std::size_t>(ClassifyDeal(round.first))] += sign;
  // Counts from place 0 and stops at the first other card, which works because BuildDeck puts the
  // jokers first.
  const auto jokers = [this](std::uint64_t mask) {
    int count = 0;
    for (int i = 0; i < size && _cards[static_cast<std::size_t>(i)] == kJoker; ++i)
      count += static_cast<int>(mask >> i & 1);
    return count;
  };
  // Each hand draws from its own copy of what the deal left.
  const auto hands = static_cast<std::size_t>(std::max(round.hands, 0));
  std::vector<std::array<int, 5>>& drawn = _drawn;
  // A scratch buffer kept between rounds and refilled here. The -1 entries that remain after the
  // draws are positions the hand did not replace.
  drawn.assign(hands, {-1, -1, -1, -1, -1});
  std::uint64_t left = afterDeal;
  int hand = -1;
  for (const DrawnCard& draw : round.draws) {
    // The deck is restored only when the hand number changes, so the draws of one hand must stand
    // together and in the order they were made.
    if (draw.hand != hand) {
      hand = draw.hand;
      left = afterDeal;
    }
    const int at = Find(left, draw.card);
    const int count = std::popcount(left);
    // The recorded count of cards left must match the one rebuilt here; a card that is absent, a
    // differing count or a position outside 0 to 4 counts as impossible.
    if (at < 0 || draw.left != count || draw.position < 0 || draw.position > 4) {
      impossible += sign;
      continue;
    }
    const bool twoJokers = jokers(left) == 2;
    // The number of remaining cards that stand before the drawn one, which a fair draw makes
    // uniform. With both jokers left, ranks 0 and 1 fold into cell 0 and the others move down by
    // one, so rank 3 becomes cell 2.
    const int rank = std::popcount(left & ((std::uint64_t{1} << at) - 1));
    const int cell = twoJokers ? std::max(rank - 1, 0) : rank;
    ranks[static_cast<std::size_t>(2 * count + (twoJokers ? 1 : 0))]
         [static_cast<std::size_t>(cell)] += sign;
    left &= ~(std::uint64_t{1} << at);
    if (draw.hand >= 0 && static_cast<std::size_t>(draw.hand) < hands)
      drawn[static_cast<std::size_t>(draw.hand)][static_cast<std::size_t>(draw.position)] =
          draw.card;
  }
  // Neighbouring hands draw independently: a position both replaced agrees by chance only.
  if (std::popcount(afterDeal) < 2) return;
  // Index 1 keeps apart the rounds that left both jokers in the deck. The two look alike, so
  // neighbouring hands agree a little more often there.
  const std::size_t both = jokers(afterDeal) == 2 ? 1 : 0;
  for (std::size_t h = 0; h + 1 < hands; ++h) {
    std::int64_t common = 0;
    for (std::size_t p = 0; p < 5; ++p) {
      if (drawn[h][p] < 0 || drawn[h + 1][p] < 0) continue;
      ++common;
      if (drawn[h][p] == drawn[h + 1][p]) agreements += sign;
    }
    if (common == 0) continue;
    pairsCompared += sign;
    sharedPositions[both] += sign * common;
    // Ordered pairs of shared positions: three in common add 3 * 2 = 6. AgreementsVariance needs
    // each pair twice.
    sharedPairs[both] += sign * common * (common - 1);
  }
}

// With n different cards left, two independent draws agree with chance 1 / n. When two of them are
// jokers, the chance is (n - 2) / n^2 + (2 / n)^2 = (n + 2) / n^2; for n = 49 that is 51 / 2401,
// about 0.0212 instead of 0.0204.
double DeckTally::AgreementsExpected() const {
  const double n = size - 5;
  if (n < 2) return 0;
  return static_cast<double>(sharedPositions[0]) / n +
         static_cast<double>(sharedPositions[1]) * (n + 2) / (n * n);
}

double DeckTally::AgreementsVariance() const {
  const double n = size - 5;
  if (n < 2) return 0;
  // Two positions of one pair of hands agree together a little more often than apart.
  const double together = 1 / (n * (n - 1)) - 1 / (n * n);
  double variance = 0;
  for (std::size_t both = 0; both < 2; ++both) {
    const double agree = both == 1 ? (n + 2) / (n * n) : 1 / n;
    // Each shared position adds the variance of a yes-or-no event, and each ordered pair the
    // covariance: both agree with chance 1 / (n * (n - 1)), against 1 / n^2 if they were
    // independent.
    variance += static_cast<double>(sharedPositions[both]) * agree * (1 - agree) +
                static_cast<double>(sharedPairs[both]) * together;
  }
  return variance;
}

// Compares the deck and the counts only. Size and lookup tables follow from the deck, and the
// scratch buffer says nothing about what was counted.
bool DeckTally::operator==(const DeckTally& other) const {
  return deck == other.deck && rounds == other.rounds && deals == other.deals &&
         draws == other.draws && impossible == other.impossible && classes == other.classes &&
         positions == other.positions && ranks == other.ranks &&
         pairsCompared == other.pairsCompared && agreements == other.agreements &&
         sharedPositions == other.sharedPositions && sharedPairs == other.sharedPairs;
}

// Counts are signed, so taking out a round that was never added can push one below zero.
// DecodeTallies refuses such a tally.
bool DeckTally::Consistent() const {
  const auto nonNegative = [](const auto& values) {
    return std::all_of(values.begin(), values.end(), [](std::int64_t v) { return v >= 0; });
  };
  if (rounds < 0 || deals < 0 || draws < 0 || impossible < 0 || pairsCompared < 0 || agreements < 0)
    return false;
  if (!nonNegative(classes) || !nonNegative(positions) || !nonNegative(sharedPositions) ||
      !nonNegative(sharedPairs))
    return false;
  return std::all_of(ranks.begin(), ranks.end(), nonNegative);
}

// Finds the deck's tally or inserts an empty one where it belongs, by jokers first and then
// natural before wild deuces. DecodeTallies accepts decks only in this strictly rising order.
DeckTally& DealTallies::Of(DeckKind kind) {
  const auto before = [](DeckKind a, DeckKind b) {
    return a.isJoker != b.isJoker ? a.isJoker < b.isJoker : a.isDeuce < b.isDeuce;
  };
  auto at = std::find_if(decks.begin(), decks.end(),
                         [&](const DeckTally& tally) { return !before(tally.deck, kind); });
  if (at == decks.end() || at->deck != kind) at = decks.emplace(at, kind);
  return *at;
}

void DealTallies::DropEmpty() {
  std::erase_if(decks, [](const DeckTally& tally) { return tally.rounds == 0; });
}

// Each block below adds one test, in a fixed order. `minExpected` is the least count a cell must
// expect before it is judged, which decides whether a small sample can be tested at all.
DeckAudit AuditDeck(const DeckTally& tally, double minExpected) {
  DeckAudit audit;
  audit.deck = tally.deck;
  audit.rounds = tally.rounds;
  audit.deals = tally.deals;
  audit.draws = tally.draws;
  const DeckOrder order(tally.deck);
  const auto distinct = static_cast<std::size_t>(tally.distinct);
  std::vector<double> weights(distinct, 0);
  std::vector<int> codes(distinct, 0);
  for (std::size_t i = 0; i < order.cards.size(); ++i) {
    // A cell's weight is the number of cards that share it: 2 for a pair of jokers, 1 for the
    // others.
    weights[static_cast<std::size_t>(order.cell[i])] += 1;
    codes[static_cast<std::size_t>(order.cell[i])] = order.cards[i];
  }
  // Hand classes are counted only for deals whose five cards were all found, so this sum can be
  // smaller than `rounds`.
  const std::int64_t firstHands =
      std::accumulate(tally.classes.begin(), tally.classes.end(), std::int64_t{0});

  audit.handClass = CheckFairness(
      tally.classes, ExactDealCounts(tally.deck.isJoker, tally.deck.isDeuce), minExpected);
  {
    AuditTest& test = audit.tests.emplace_back();
    test.name = "HAND CLASS";
    test.samples = firstHands;
    test.cells = static_cast<int>(audit.handClass.bins.size());
    test.statistic = audit.handClass.statistic;
    test.degreesOfFreedom = audit.handClass.degreesOfFreedom;
    test.pValue = audit.handClass.pValue;
    test.testable = audit.handClass.testable;
    double worst = -1;
    for (const FairnessBin& bin : audit.handClass.bins) {
      const double difference = static_cast<double>(bin.observed) - bin.expected;
      if (bin.expected > 0 && difference * difference / bin.expected > worst) {
        worst = difference * difference / bin.expected;
        test.detail =
            bin.label + ": " + FormatGrouped(bin.observed) + " / " + Fixed(bin.expected, 1);
      }
    }
  }
  {
    // The first hands that make nothing, against their exact share: one exact binomial.
    AuditTest& test = audit.tests.emplace_back();
    test.name = "NOTHING SHARE";
    test.samples = firstHands;
    test.cells = 2;
    const DealCounts exact = ExactDealCounts(tally.deck.isJoker, tally.deck.isDeuce);
    const std::int64_t all = std::accumulate(exact.begin(), exact.end(), std::int64_t{0});
    const double share = all > 0 ? static_cast<double>(exact[0]) / static_cast<double>(all) : 0;
    const double expected = static_cast<double>(firstHands) * share;
    const std::int64_t seen = tally.classes[0];
    test.statistic = static_cast<double>(seen);
    // Both outcomes, nothing and something, must expect enough hands: at a share of 0.5 and a
    // minimum of 5, that takes 10 hands.
    test.testable = share > 0 && share < 1 && expected >= minExpected &&
                    static_cast<double>(firstHands) - expected >= minExpected;
    if (test.testable) test.pValue = BinomialTwoSided(seen, firstHands, share);
    test.detail = "NOTHING " + FormatGrouped(seen) + " / " + Fixed(expected, 1);
  }
  {
    AuditTest& test = audit.tests.emplace_back();
    test.name = "POSITIONS";
    test.samples = 5 * firstHands;
    ChiSquare chi;
    for (std::size_t p = 0; p < 5; ++p) {
      // Each position is a row of its own with its own total. For 52 distinct cards with no cell
      // pooled, the five rows give 5 * 51 = 255 degrees of freedom.
      const std::span<const std::int64_t> row(tally.positions.data() + p * distinct, distinct);
      chi.AddRow(row, weights, minExpected, [&](std::size_t cell) {
        return CardText(codes[cell]) + " AT POSITION " +
               FormatPlain(static_cast<std::int64_t>(p) + 1);
      });
    }
    chi.Into(test);
  }
  {
    AuditTest& test = audit.tests.emplace_back();
    test.name = "FIRST CARD";
    test.samples = firstHands;
    test.cells = tally.distinct;
    const double size = tally.size;
    // The rarest card sets the sample needed: one card in 52 with a minimum of 5 asks for 260
    // first hands.
    const double rarest = *std::min_element(weights.begin(), weights.end());
    test.testable =
        firstHands > 0 && static_cast<double>(firstHands) * rarest / size >= minExpected;
    if (test.testable) {
      // The card furthest from its share, by its exact binomial chance, then the chance that
      // any of the deck's cards goes that far.
      double least = 1;
      for (std::size_t c = 0; c < distinct; ++c) {
        const double share = weights[c] / size;
        // Row 0 of the positions starts at index 0, so the cell number alone addresses the first
        // card dealt.
        const std::int64_t seen = tally.positions[c];
        const double p = BinomialTwoSided(seen, firstHands, share);
        // The test for an empty text lets the first card fill in the detail even when its chance
        // is 1.
        if (p < least || test.detail.empty()) {
          least = std::min(least, p);
          test.statistic = static_cast<double>(seen);
          test.detail = CardText(codes[c]) + " FIRST " + FormatGrouped(seen) + " TIMES, " +
                        Fixed(static_cast<double>(firstHands) * share, 1) + " EXPECTED";
        }
      }
      // The chance that at least one of `distinct` cards goes this far is 1 - (1 -
      // least)^distinct: 0.001 over 52 cards gives about 0.051. log1p and expm1 keep the digits of
      // a tiny chance, and the case of 1 avoids the logarithm of 0.
      test.pValue =
          least >= 1 ? 1 : -std::expm1(static_cast<double>(distinct) * std::log1p(-least));
    }
  }
  {
    AuditTest& test = audit.tests.emplace_back();
    test.name = "DRAW RANKS";
    test.samples = tally.draws;
    ChiSquare chi;
    for (std::size_t key = 0; key < tally.ranks.size(); ++key) {
      const auto& row = tally.ranks[key];
      // An empty row passes as all zero too, so a row that gets beyond this line has a cell 0 for
      // the joker weight.
      if (std::all_of(row.begin(), row.end(), [](std::int64_t v) { return v == 0; })) continue;
      const bool twoJokers = key % 2 == 1;
      std::vector<double> rowWeights(row.size(), 1.0);
      if (twoJokers) rowWeights[0] = 2;
      const std::int64_t count = static_cast<std::int64_t>(key / 2);
      chi.AddRow(row, rowWeights, minExpected, [&](std::size_t cell) {
        return "RANK " + FormatPlain(static_cast<std::int64_t>(cell) + 1) + " OF " +
               FormatPlain(count) + " LEFT";
      });
    }
    chi.Into(test);
  }
  {
    AuditTest& test = audit.tests.emplace_back();
    test.name = "NEIGHBOURS";
    test.samples = tally.pairsCompared;
    test.cells = 2;
    test.statistic = static_cast<double>(tally.agreements);
    // A normal approximation of a sum of many small chances: wants a fair number expected.
    const double expected = tally.AgreementsExpected();
    const double variance = tally.AgreementsVariance();
    test.testable = expected >= 5 * minExpected && variance > 0;
    if (test.testable) {
      // The square of a standard normal value follows chi-square with one degree of freedom, so
      // too many and too few agreements count alike.
      const double z = (static_cast<double>(tally.agreements) - expected) / std::sqrt(variance);
      test.statistic = z * z;
      test.degreesOfFreedom = 1;
      test.pValue = ChiSquarePValue(z * z, 1);
    }
    test.detail =
        FormatGrouped(tally.agreements) + " CARDS AGREED / " + Fixed(expected, 1) + " EXPECTED";
  }
  for (AuditTest& test : audit.tests) {
    test.weight = test.name == "NOTHING SHARE" ? kNothingShareWeight : kOtherTestWeight;
    // Comes after the blocks above because it replaces the result of the rank test. `impossible`
    // covers dealt cards as well as drawn ones, so this test can fail on a deck without a single
    // draw.
    if (test.name == "DRAW RANKS" && tally.impossible > 0)
      MarkImpossible(test, tally.impossible, "CARDS");
  }
  return audit;
}

// `made` points into verdict.decks, so that list must not grow or move while the tests are ranked.
AuditVerdict JudgeAudits(std::vector<DeckAudit> decks, double level) {
  AuditVerdict verdict;
  verdict.decks = std::move(decks);
  verdict.level = level;
  std::vector<AuditTest*> made;
  for (DeckAudit& deck : verdict.decks) {
    verdict.deals += deck.deals;
    for (AuditTest& test : deck.tests) {
      // Cleared for untestable tests too, which the ranking below never reaches.
      test.failed = false;
      test.threshold = 0;
      if (test.testable) made.push_back(&test);
    }
  }
  verdict.testsMade = static_cast<int>(made.size());
  if (made.empty()) {
    verdict.text = "NOT ENOUGH ROUNDS YET";
    return verdict;
  }
  // Holm with weights: in order of p over weight, each is held to its share of the level among
  // the tests not yet failed, until one passes.
  const auto scaled = [](const AuditTest* test) {
    return test->weight > 0 ? test->pValue / test->weight : kInfinity;
  };
  // The stable sort leaves equal tests in deck and test order, so the same input names the same
  // worst test.
  std::stable_sort(made.begin(), made.end(), [&scaled](const AuditTest* a, const AuditTest* b) {
    return scaled(a) < scaled(b);
  });
  double left = 0;
  for (const AuditTest* test : made) left += test->weight;
  bool stillFailing = true;
  for (AuditTest* test : made) {
    // Three tests of weight 1 at level 0.03 with p of 0.004, 0.02 and 0.025: the first is held to
    // 0.01 and fails, the second to 0.015 and passes. From then on `left` stands still and no
    // later test can fail, whatever its p.
    test->threshold = left > 0 ? level * test->weight / left : 0;
    stillFailing = stillFailing && test->pValue <= test->threshold;
    test->failed = stillFailing;
    if (stillFailing) left -= test->weight;
  }
  // Failing stops at the first test that passes, so the front of the order alone decides the
  // verdict.
  const AuditTest* worst = made.front();
  verdict.biased = worst->failed;
  if (!verdict.biased) {
    verdict.text = "NO SIGN OF BIAS IN " + FormatGrouped(verdict.deals) + " DEALS";
    return verdict;
  }
  std::string where;
  if (verdict.decks.size() > 1) {
    for (const DeckAudit& deck : verdict.decks) {
      for (const AuditTest& test : deck.tests) {
        // The deck is found by the address of its test, as several decks have tests of the same
        // name.
        if (&test == worst) where = DeckName(deck.deck) + ", ";
      }
    }
  }
  verdict.text = "THE DEALS DIFFER FROM A FAIR DECK: " + where + worst->name + ", P " +
                 PValueText(worst->pValue);
  const auto others = std::count_if(made.begin() + 1, made.end(),
                                    [](const AuditTest* test) { return test->failed; });
  if (others > 0) verdict.text += " (AND " + FormatPlain(others) + " MORE)";
  return verdict;
}

// Keeps a small p from printing as 0.000: 0.0005 gives "0.0005" and 0.00002 gives "2.0E-05". The
// negated comparison sends NaN to "0" as well.
std::string PValueText(double p) {
  char text[32];
  if (!(p > 0)) return "0";
  if (p >= 0.001) {
    std::snprintf(text, sizeof text, "%.3f", p);
  } else if (p >= 0.0001) {
    std::snprintf(text, sizeof text, "%.4f", p);
  } else {
    std::snprintf(text, sizeof text, "%.1E", p);
  }
  return text;
}

// Twice the tail on the observed side, at most 1. For 0 of 10 at p = 0.5 that is 2 / 1024, about
// 0.002; for 5 of 10 the tail is 0.623 and the result is capped. Counts or chances out of range
// give 1, that is, no evidence.
double BinomialTwoSided(std::int64_t observed, std::int64_t trials, double p) {
  if (trials <= 0 || !(p > 0) || !(p < 1) || observed < 0 || observed > trials) return 1;
  const double logP = std::log(p);
  const double logQ = std::log1p(-p);
  const double mean = static_cast<double>(trials) * p;
  // The nearer tail, summed outward from the observed count until the terms stop counting.
  const double first = LogBinomialTerm(observed, trials, logP, logQ);
  double sum = 0;
  const int step = static_cast<double>(observed) <= mean ? -1 : 1;
  for (std::int64_t k = observed; k >= 0 && k <= trials; k += step) {
    // Terms are taken relative to the first, so the sum starts at 1 even where the true chances
    // are too small for a double. They shrink away from the mean, which makes it sound to stop at
    // a negligible one.
    const double term = std::exp(LogBinomialTerm(k, trials, logP, logQ) - first);
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  const double tail = std::exp(first) * sum;
  return std::min(1.0, 2 * tail);
}

namespace {

// The tallies' bytes: a version, then whole numbers as zigzag varints (a count gone below zero
// reads back as what it is).
constexpr std::uint8_t kTalliesVersion = 1;

// Zigzag puts the sign in the lowest bit (0, -1, 1, -2 become 0, 1, 2, 3), so small negatives stay
// short. Seven bits go out at a time, lowest first, with the high bit set while more follow: 300
// becomes 600 and is written as D8 04.
void PutNumber(std::vector<std::uint8_t>& out, std::int64_t value) {
  auto bits = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
  while (bits >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(bits | 0x80));
    bits >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(bits));
}

// A failed read clears `ok` for good and returns 0, so callers may read several numbers and check
// once. Running out of bytes fails, and so does a tenth byte that still announces another.
struct Reader {
  std::span<const std::uint8_t> bytes;
  bool ok = true;
  std::int64_t Next() {
    std::uint64_t bits = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (bytes.empty()) break;
      const std::uint8_t byte = bytes.front();
      bytes = bytes.subspan(1);
      bits |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      // Undoes the zigzag: ~(bits & 1) + 1 is all ones for an odd value and 0 for an even one, so
      // 3 becomes 1 ^ -1 = -2.
      if ((byte & 0x80) == 0) return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
    }
    ok = false;
    return 0;
  }
};

template <class Values>
void PutAll(std::vector<std::uint8_t>& out, const Values& values) {
  PutNumber(out, static_cast<std::int64_t>(values.size()));
  for (const std::int64_t value : values) PutNumber(out, value);
}

// The values into `values`, which must already have the length given.
template <class Values>
bool ReadAll(Reader& in, Values& values) {
  // The length in the bytes is only compared and never used to allocate, so the deck kind alone
  // fixes how much is read.
  if (in.Next() != static_cast<std::int64_t>(values.size())) return false;
  for (std::int64_t& value : values) value = in.Next();
  return in.ok;
}

}  // namespace

// The order of the fields is the format: DecodeTallies reads them back in the same sequence, so
// the two must change together.
std::vector<std::uint8_t> EncodeTallies(const DealTallies& tallies) {
  std::vector<std::uint8_t> out{kTalliesVersion};
  PutNumber(out, tallies.unreadable);
  PutNumber(out, static_cast<std::int64_t>(tallies.decks.size()));
  for (const DeckTally& tally : tallies.decks) {
    PutNumber(out, tally.deck.isJoker);
    PutNumber(out, tally.deck.isDeuce ? 1 : 0);
    for (const std::int64_t value : {tally.rounds, tally.deals, tally.draws, tally.impossible,
                                     tally.pairsCompared, tally.agreements})
      PutNumber(out, value);
    PutAll(out, tally.sharedPositions);
    PutAll(out, tally.sharedPairs);
    PutAll(out, tally.classes);
    PutAll(out, tally.positions);
    // Only the rows of the counts left that were drawn at.
    std::vector<std::size_t> used;
    for (std::size_t key = 0; key < tally.ranks.size(); ++key) {
      const auto& row = tally.ranks[key];
      if (std::any_of(row.begin(), row.end(), [](std::int64_t v) { return v != 0; }))
        used.push_back(key);
    }
    PutNumber(out, static_cast<std::int64_t>(used.size()));
    for (const std::size_t key : used) {
      // The key goes with each row because the zero rows are left out; a freshly built tally
      // already has zeros there.
      PutNumber(out, static_cast<std::int64_t>(key));
      PutAll(out, tally.ranks[key]);
    }
  }
  return out;
}

// Returns tallies only when every byte fits; any doubt about version, range, order or length
// yields nullopt, not a partial result.
std::optional<DealTallies> DecodeTallies(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.front() != kTalliesVersion) return std::nullopt;
  Reader in{bytes.subspan(1)};
  DealTallies tallies;
  tallies.unreadable = in.Next();
  const std::int64_t decks = in.Next();
  if (!in.ok || tallies.unreadable < 0 || decks < 0 || decks > 16) return std::nullopt;
  for (std::int64_t d = 0; d < decks; ++d) {
    const std::int64_t jokers = in.Next();
    const std::int64_t deuces = in.Next();
    if (!in.ok || jokers < 0 || jokers > 2 || deuces < 0 || deuces > 1) return std::nullopt;
    const DeckKind kind{static_cast<int>(jokers), deuces == 1};
    // Strictly rising order also rules out the same deck twice, which Of could not tell apart.
    if (!tallies.decks.empty() && !(tallies.decks.back().deck.isJoker < kind.isJoker ||
                                    (tallies.decks.back().deck.isJoker == kind.isJoker &&
                                     tallies.decks.back().deck.isDeuce < kind.isDeuce)))
      return std::nullopt;
    DeckTally& tally = tallies.decks.emplace_back(kind);
    // No check is needed between these reads, as ReadAll below reports an earlier failure through
    // `ok`.
    for (std::int64_t* value : {&tally.rounds, &tally.deals, &tally.draws, &tally.impossible,
                                &tally.pairsCompared, &tally.agreements})
      *value = in.Next();
    if (!ReadAll(in, tally.sharedPositions) || !ReadAll(in, tally.sharedPairs) ||
        !ReadAll(in, tally.classes) || !ReadAll(in, tally.positions))
      return std::nullopt;
    const std::int64_t rows = in.Next();
    if (!in.ok || rows < 0 || rows > static_cast<std::int64_t>(tally.ranks.size()))
      return std::nullopt;
    for (std::int64_t r = 0; r < rows; ++r) {
      const std::int64_t key = in.Next();
      if (!in.ok || key < 0 || key >= static_cast<std::int64_t>(tally.ranks.size()) ||
          !ReadAll(in, tally.ranks[static_cast<std::size_t>(key)]))
        return std::nullopt;
    }
    if (!tally.Consistent()) return std::nullopt;
  }
  // Bytes left over after the last deck are refused as well.
  if (!in.ok || !in.bytes.empty()) return std::nullopt;
  return tallies;
}

}  // namespace cw::rules
