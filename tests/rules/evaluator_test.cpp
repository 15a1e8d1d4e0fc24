/*
 * Checks the hand rules in layers, each resting on the one before. ArrayEqual is compared with a
 * slow pairing by removal, then MakesType with ReferenceHand, which is built on that pairing and
 * on SequentialEqual, and last CheckHand with worked hands of named variants. Several rules can
 * hold for one hand, so CheckHand answers with the index of the first row in the given list whose
 * type matches. Expected types therefore have to be turned into rows before they can be compared.
 */
#include "rules/evaluator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "rules/hand_types.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::RowOf;

// ---- The comparisons -------------------------------------------------------------------------

// Pairing by removal, step by step, as the comparison is defined.
bool ArrayEqualByRemoval(std::vector<int> a, std::vector<int> b, const std::vector<int>& wild) {
  // Equal sizes matter for the last step: each removal takes one value from both lists, so the
  // leftovers of a and b stay equal in number and every wild left in a has exactly one value of b
  // to stand for.
  if (a.size() != b.size()) return false;
  // The index moves on only when nothing matched. After an erase the next value has slid into
  // position i, and advancing then would skip it.
  for (std::size_t i = 0; i < a.size();) {
    const auto match = std::find(b.begin(), b.end(), a[i]);
    if (match != b.end()) {
      b.erase(match);
      a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Only leftovers of a are asked to be wild, so the comparison is not symmetric: the hand goes
  // first and the pattern second. With nothing left over the result is true.
  return std::all_of(a.begin(), a.end(), [&](int value) {
    return std::find(wild.begin(), wild.end(), value) != wild.end();
  });
}

TEST(Comparisons, WorkedCases) {
  const std::vector<int> wild{0, 1};
  const std::vector<int> royal{10, 11, 12, 13, 14};
  // Removing 10, 13 and 14 leaves 1, 1 in the hand to stand for 11 and 12. In the next case the
  // second 10 finds no partner and is not wild, so the match fails.
  EXPECT_TRUE(ArrayEqual(std::vector<int>{1, 1, 10, 13, 14}, royal, wild));
  EXPECT_FALSE(ArrayEqual(std::vector<int>{1, 10, 10, 13, 14}, royal, wild));
  EXPECT_FALSE(ArrayEqual(std::vector<int>{1, 10, 13, 14}, royal, wild));
  EXPECT_TRUE(ArrayEqual(std::vector<int>{}, std::vector<int>{}, wild));
  // The leftover 0 would pass with the usual wild list, but here only 1 is wild.
  EXPECT_FALSE(ArrayEqual(std::vector<int>{0, 10, 11, 12, 13}, royal, std::vector<int>{1}));

  EXPECT_TRUE(SequentialEqual(std::vector<int>{}, std::vector<int>{}));
  EXPECT_TRUE(SequentialEqual(royal, royal));
  EXPECT_FALSE(SequentialEqual(std::vector<int>{10, 11, 12, 14, 13}, royal));
  EXPECT_FALSE(SequentialEqual(std::vector<int>{10, 11, 12, 13}, royal));
}

TEST(Comparisons, ArrayEqualAgreesWithPairingByRemoval) {
  std::mt19937 engine(12345);
  // Six values spread over at most six places make duplicates, partial matches and wild leftovers
  // frequent.
  std::uniform_int_distribution<int> value(0, 5);
  std::uniform_int_distribution<int> length(0, 6);
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<int> a(static_cast<std::size_t>(length(engine)));
    // Lists of independent lengths would mostly differ in size and fail at once, so only every
    // seventh trial draws a separate length for b.
    std::vector<int> b(trial % 7 == 0 ? static_cast<std::size_t>(length(engine)) : a.size());
    // The remainder keeps the wild list at zero, one or two values, which may repeat.
    std::vector<int> wild(static_cast<std::size_t>(length(engine) % 3));
    for (int& x : a) x = value(engine);
    for (int& x : b) x = value(engine);
    for (int& x : wild) x = value(engine);
    ASSERT_EQ(ArrayEqual(a, b, wild), ArrayEqualByRemoval(a, b, wild))
        << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b) << " "
        << ::testing::PrintToString(wild);
  }
}

// ---- The hand rules, against a second reading of the rule table ------------------------------

// Builds its views with plain containers and tests every rule with the two comparisons.
class ReferenceHand {
 public:
  // Splits each code into suit * 100 + rank. Ranks 0 and 1 are the wild ones: they count in wild_
  // and in the rank groups but never add a suit, so 101, 305, 309 still counts as one suit.
  explicit ReferenceHand(const Hand& cards) {
    std::set<int> suits;
    for (int code : cards) {
      const int rank = code % 100;
      ranks_.push_back(rank);
      rankSet_.insert(rank);
      if (rank > 1) suits.insert(code / 100);
      if (rank <= 1) ++wild_;
      ++groups_[rank];
    }
    // A hand made of wild cards alone has no suits at all and so is not suited.
    suited_ = suits.size() == 1;
    sorted_ = ranks_;
    std::sort(sorted_.begin(), sorted_.end());
  }

  // Answers whether the hand satisfies rule t on its own, without regard to better rules it also
  // satisfies. Ranking is left to the row order in CheckHand, so overlaps such as 15 with 17, or
  // 37 with 14, are expected here.
  bool Makes(int t) const {
    const std::vector<int> w01{0, 1};
    auto exactly = [&](std::vector<int> p) { return SequentialEqual(sorted_, p); };
    // The caller names which ranks may fill gaps, since some rules accept only 0 as wild while
    // others accept 0 and 1.
    auto fits = [&](std::vector<int> p, const std::vector<int>& w) {
      return ArrayEqualByRemoval(sorted_, p, w);
    };
    auto four = [&](int r) { return groups_.count(r) && groups_.at(r) >= 4; };
    auto fourIn = [&](int lo, int hi) {
      for (int r = lo; r <= hi; ++r)
        if (four(r)) return true;
      return false;
    };
    // Every rank present must be in the set, but the set need not be used up. Paired with a test
    // for four of a kind, it limits what the fifth card may be.
    auto within = [&](std::set<int> s) {
      return std::all_of(rankSet_.begin(), rankSet_.end(), [&](int r) { return s.count(r) > 0; });
    };
    auto holds = [&](int r) { return rankSet_.count(r) > 0; };
    // No rank can fill all five places, because a hand has at most four of it, so a match includes
    // at least one wild card. Wild cards alone also pass.
    auto fiveOf = [&](int lo, int hi) {
      for (int j = lo; j <= hi; ++j)
        if (within({j, 0, 1})) return true;
      return false;
    };
    // The ace is 14, so the run from ace to five needs a pattern of its own. lastStart is the
    // lowest rank of the highest run allowed: 9 stops at the king and leaves ten to ace to the
    // royal rules, 10 lets it in.
    auto straight = [&](int lastStart) {
      if (fits({2, 3, 4, 5, 14}, w01)) return true;
      for (int s = 2; s <= lastStart; ++s)
        if (fits({s, s + 1, s + 2, s + 3, s + 4}, w01)) return true;
      return false;
    };
    // Counts the rank groups that satisfy pred. Ranks 0 and 1 form groups like any other, so a
    // rule meant for natural cards has to exclude them itself.
    auto groupsWith = [&](auto pred) {
      int n = 0;
      for (const auto& [rank, count] : groups_) n += pred(rank, count) ? 1 : 0;
      return n;
    };
    const bool hasWild = holds(0) || holds(1);
    // One wild card pairs with any single card of rank lo or above; without one, two cards of the
    // same high rank are needed.
    auto highPair = [&](int lo) {
      for (int r = lo; r <= 14; ++r) {
        if (hasWild && holds(r)) return true;
        if (groups_.count(r) && groups_.at(r) >= 2) return true;
      }
      return false;
    };
    switch (t) {
      case 0:
      case 5:
      case 7:
        return suited_ && exactly({10, 11, 12, 13, 14});
      case 6:
        return suited_ && exactly({2, 3, 4, 5, 6});
      case 8:
        // Asking for a wild card keeps the natural royal out, since the pattern with wilds would
        // accept that too.
        return suited_ && fits({10, 11, 12, 13, 14}, w01) && hasWild;
      case 9:
        // Only 0 may fill gaps here, so a royal completed by a rank 1 card fails this rule and is
        // left to type 8.
        return suited_ && fits({10, 11, 12, 13, 14}, {0}) && holds(0);
      case 1:
        return exactly({1, 1, 1, 1, 14});
      case 2:
        return exactly({0, 1, 1, 1, 1});
      case 3:
        return four(1);
      case 4:
        // Four of one rank plus a card of rank 1. The test r != 1 stops four wild deuces from
        // counting as the natural four.
        return groupsWith([](int r, int c) { return c == 4 && r != 1; }) > 0 && holds(1);
      case 10:
        return fits({14, 14, 14, 14, 14}, w01);
      case 11:
        return fiveOf(3, 5);
      case 12:
        return fiveOf(6, 13);
      case 13:
        return fiveOf(2, 14);
      case 14:
        return suited_ && straight(9);
      case 15:
        // The fifth card must be a jack, queen or king, as no fifth ace exists. Type 17 drops that
        // condition, so a list holding both needs 15 first for it to be reached.
        return four(14) && within({11, 12, 13, 14});
      case 16:
        return fourIn(11, 13) && within({11, 12, 13, 14});
      case 17:
        return four(14);
      case 18:
        return fourIn(11, 13);
      case 19:
        return fourIn(2, 10);
      case 20:
        return four(14) && within({2, 3, 4, 14});
      case 21:
        return fourIn(2, 4) && within({2, 3, 4, 14});
      case 22:
        return four(14) && !holds(2) && !holds(3) && !holds(4);
      case 23:
        return four(14) && within({2, 14});
      case 24:
        return four(14) && !holds(2);
      case 25:
        return four(2);
      case 26:
        return four(2) && within({2, 14});
      case 27:
        return four(2) && !holds(14);
      case 28:
        return fourIn(3, 13);
      case 29:
        for (int r = 3; r <= 13; ++r)
          if (four(r) && within({r, 2, 14})) return true;
        return false;
      case 30:
        return fourIn(3, 13) && !holds(1) && !holds(2) && !holds(14);
      case 31:
        // The fifth card must be from 5 to 13: an ace or another of the ranks 2 to 4 fails here
        // and falls to type 32.
        for (int r = 2; r <= 4; ++r)
          if (four(r) && within({r, 5, 6, 7, 8, 9, 10, 11, 12, 13})) return true;
        return false;
      case 32:
        return fourIn(2, 4);
      case 33:
        return fourIn(5, 13);
      case 34: {
        // Each wild card lowers the count needed from a natural rank. For 101, 201, 307, 407, 109
        // the threshold is 4 - 2 = 2, which the two sevens meet. With four wild cards it drops to
        // 0 and any natural card will do, while r > 1 still demands that there is one.
        const int threshold = std::max(4 - wild_, 0);
        return groupsWith([&](int r, int c) { return r > 1 && c >= threshold; }) > 0;
      }
      case 35:
        // With a wild card, two groups of two or more suffice, and the wild group itself may be
        // one of them. Without that, one pair and one triple are required.
        return (groupsWith([](int, int c) { return c >= 2; }) >= 2 && hasWild) ||
               (groupsWith([](int, int c) { return c == 2; }) == 1 &&
                groupsWith([](int, int c) { return c == 3; }) == 1);
      case 36:
        return suited_;
      case 37:
        return straight(10);
      case 38: {
        // Unlike type 34 this counts the wild group as well. Two wild cards bring the threshold to
        // 1, so any such hand passes; a single wild needs a pair beside it.
        const int threshold = std::max(3 - wild_, 0);
        return groupsWith([&](int, int c) { return c >= threshold; }) > 0;
      }
      case 39:
        return groupsWith([](int, int c) { return c >= 2; }) >= 2;
      case 40:
        return highPair(13);
      case 41:
        return highPair(11);
      case 42:
        return highPair(10);
      default:
        // Type numbers outside 0 to 42 satisfy nothing; the sweep below passes some on purpose.
        return false;
    }
  }

 private:
  std::vector<int> ranks_, sorted_;
  std::set<int> rankSet_;
  std::map<int, int> groups_;
  int wild_ = 0;
  bool suited_ = false;
};

// Every rule reads only the ranks and whether the natural cards share one suit, so every
// multiset of ranks a hand can have, suited and not, covers all the rules can see.
TEST(HandRules, EveryRankPatternAgreesWithTheRuleTable) {
  int patterns = 0;
  std::array<int, 5> r{};
  // Each loop starts at the rank before it, so ranks never decrease and every multiset is visited
  // exactly once.
  for (r[0] = 0; r[0] <= 14; ++r[0])
    for (r[1] = r[0]; r[1] <= 14; ++r[1])
      for (r[2] = r[1]; r[2] <= 14; ++r[2])
        for (r[3] = r[2]; r[3] <= 14; ++r[3])
          for (r[4] = r[3]; r[4] <= 14; ++r[4]) {
            std::array<int, 15> count{};
            for (int rank : r) ++count[static_cast<std::size_t>(rank)];
            // Skips what no deck holds: more than two jokers, or more than four cards of another
            // rank. Of the 11628 multisets, 120 have three or more zeros and 14 are five of
            // another rank, which leaves 11494.
            if (count[0] > 2 || *std::max_element(count.begin() + 1, count.end()) > 4) continue;
            ++patterns;
            // Copies of a rank take suits 1, 2, 3, 4; the suited form puts distinct naturals on
            // suit 1, the mixed form moves the last natural to another suit.
            for (int form = 0; form < 2; ++form) {
              Hand hand{};
              std::array<int, 15> seen{};
              int lastNatural = -1;
              for (std::size_t i = 0; i < 5; ++i) {
                const int rank = r[i];
                const int copy = seen[static_cast<std::size_t>(rank)]++;
                hand[i] = rank == 0 ? 0 : (copy + 1) * 100 + rank;
                if (rank > 1) lastNatural = static_cast<int>(i);
              }
              // A last natural card on suit 1 is the only one of its rank, since the ranks are
              // sorted, so moving it to suit 4 cannot duplicate a card. If it is on another suit
              // the hand is mixed already.
              if (form == 1 && lastNatural >= 0 &&
                  hand[static_cast<std::size_t>(lastNatural)] / 100 == 1) {
                const auto at = static_cast<std::size_t>(lastNatural);
                hand[at] = 400 + hand[at] % 100;
              }
              const ReferenceHand reference(hand);
              const HandViews views = BuildViews(hand);
              // Runs past both ends of the type range, so unknown types are checked to match
              // nothing.
              for (int t = -2; t <= kHandTypes + 1; ++t) {
                ASSERT_EQ(MakesType(views, t), reference.Makes(t))
                    << "type " << t << " hand " << ::testing::PrintToString(hand);
              }
            }
          }
  // Guards against a filter that skips too much and lets the test pass without checking anything.
  EXPECT_GT(patterns, 10000);
}

// ---- Worked hands ----------------------------------------------------------------------------

struct EvalCase {
  GAME game;
  Hand cards;
  int type;  // the hand type of the expected row, -1 for no win
  const char* what;
};

// Codes: suit * 100 + rank, 14 the ace; wild deuces 101..401; joker 0.
const EvalCase kEvalCases[] = {
    {GAME::jacks_or_better, {110, 210, 305, 407, 103}, -1, "pair of tens"},
    {GAME::jacks_or_better, {111, 211, 305, 407, 103}, 41, "pair of jacks"},
    {GAME::jacks_or_better, {314, 313, 312, 311, 310}, 7, "royal flush"},
    {GAME::jacks_or_better, {114, 202, 303, 404, 105}, 37, "wheel, mixed suits"},
    {GAME::jacks_or_better, {114, 102, 103, 104, 105}, 14, "wheel, one suit"},
    {GAME::jacks_or_better, {110, 211, 312, 413, 114}, 37, "ten to ace, mixed"},
    {GAME::jacks_or_better, {112, 213, 314, 402, 103}, -1, "queen to three wraps no straight"},
    {GAME::jacks_or_better, {107, 207, 307, 409, 109}, 35, "full house"},
    {GAME::jacks_or_better, {109, 209, 309, 409, 114}, 34, "four nines"},
    {GAME::jacks_or_better, {109, 113, 105, 102, 111}, 36, "flush"},
    {GAME::jacks_or_better, {109, 209, 305, 405, 114}, 39, "two pair"},
    {GAME::jacks_or_better, {109, 209, 309, 405, 114}, 38, "three of a kind"},
    {GAME::jacks_or_better, {209, 210, 211, 212, 213}, 14, "nine to king, one suit"},
    {GAME::tens_or_better, {110, 210, 305, 407, 103}, 42, "pair of tens"},
    {GAME::joker_poker, {0, 110, 111, 112, 113}, 9, "joker royal"},
    {GAME::joker_poker, {0, 107, 207, 307, 407}, 13, "joker and four sevens"},
    {GAME::joker_poker, {0, 114, 214, 314, 414}, 13, "joker and four aces"},
    {GAME::joker_poker, {0, 105, 205, 309, 409}, 35, "joker and two pairs"},
    {GAME::joker_poker, {0, 113, 204, 307, 409}, 40, "joker and a king"},
    {GAME::joker_poker, {0, 112, 204, 307, 409}, -1, "joker and a queen"},
    {GAME::joker_poker, {114, 113, 112, 111, 110}, 0, "natural royal"},
    {GAME::double_joker_poker, {0, 0, 103, 207, 311}, 38, "two jokers, three odd cards"},
    {GAME::double_joker_poker, {0, 0, 105, 205, 309}, 34, "two jokers and a pair"},
    {GAME::double_joker_poker, {0, 0, 105, 205, 305}, 13, "two jokers and three of a kind"},
    {GAME::double_joker_poker, {0, 0, 110, 112, 114}, 9, "two jokers royal"},
    {GAME::deuces_wild, {101, 201, 301, 401, 309}, 3, "four deuces"},
    {GAME::deuces_wild, {114, 113, 112, 111, 110}, 0, "natural royal"},
    {GAME::deuces_wild, {114, 113, 112, 111, 201}, 8, "deuce for the ten"},
    {GAME::deuces_wild, {101, 201, 301, 414, 410}, 8, "three deuces, ace and ten suited"},
    {GAME::deuces_wild, {101, 201, 307, 407, 109}, 34, "two deuces and a pair"},
    {GAME::deuces_wild, {101, 201, 305, 406, 109}, 37, "two deuces, five six nine"},
    {GAME::deuces_wild, {101, 214, 303, 404, 105}, 37, "deuce, ace three four five"},
    {GAME::deuces_wild, {101, 205, 305, 409, 109}, 35, "deuce and two pairs"},
    {GAME::deuces_wild, {101, 205, 311, 409, 113}, -1, "deuce and odd cards"},
    {GAME::deuces_wild_bonus_poker, {101, 201, 301, 401, 314}, 1, "four deuces and ace"},
    {GAME::deuces_wild_bonus_poker, {101, 201, 301, 401, 313}, 3, "four deuces and king"},
    {GAME::deuces_wild_bonus_poker, {101, 201, 301, 114, 214}, 10, "five aces"},
    {GAME::deuces_wild_bonus_poker, {101, 201, 104, 204, 304}, 11, "five fours"},
    {GAME::deuces_wild_bonus_poker, {101, 201, 113, 213, 313}, 12, "five kings"},
    {GAME::deuces_n_joker_poker, {0, 101, 201, 301, 401}, 2, "joker and four deuces"},
    {GAME::deuces_n_joker_poker, {0, 101, 201, 301, 412}, 8, "joker, three deuces, queen"},
    {GAME::deuces_n_joker_poker, {0, 101, 201, 301, 407}, 13, "joker, three deuces, seven"},
    {GAME::ace_n_deuce_bonus_poker, {114, 214, 314, 414, 102}, 23, "four aces and deuce"},
    {GAME::ace_n_deuce_bonus_poker, {114, 214, 314, 414, 107}, 24, "four aces and seven"},
    {GAME::ace_n_deuce_bonus_poker, {102, 202, 302, 402, 114}, 26, "four deuces and ace"},
    {GAME::ace_n_deuce_bonus_poker, {102, 202, 302, 402, 113}, 27, "four deuces and king"},
    {GAME::ace_n_deuce_bonus_poker, {107, 207, 307, 407, 114}, 29, "four sevens and ace"},
    {GAME::ace_n_deuce_bonus_poker, {107, 207, 307, 407, 102}, 29, "four sevens and deuce"},
    {GAME::ace_n_deuce_bonus_poker, {107, 207, 307, 407, 113}, 30, "four sevens and king"},
    {GAME::ace_n_deuce_poker, {102, 202, 302, 402, 109}, 25, "four natural deuces"},
    {GAME::double_double_aces_n_faces, {114, 214, 314, 414, 112}, 15, "four aces, queen"},
    {GAME::double_double_aces_n_faces, {114, 214, 314, 414, 109}, 17, "four aces, nine"},
    {GAME::double_double_aces_n_faces, {113, 213, 313, 413, 114}, 16, "four kings, ace"},
    {GAME::double_double_aces_n_faces, {113, 213, 313, 413, 111}, 16, "four kings, jack"},
    {GAME::double_double_aces_n_faces, {113, 213, 313, 413, 109}, 18, "four kings, nine"},
    {GAME::double_double_aces_n_faces, {110, 210, 310, 410, 114}, 19, "four tens"},
    {GAME::two_ways_royal, {102, 103, 104, 105, 106}, 6, "two to six suited"},
    {GAME::two_ways_royal, {110, 111, 112, 113, 114}, 5, "ten to ace suited"},
    {GAME::two_ways_royal, {103, 104, 105, 106, 107}, 14, "three to seven suited"},
    {GAME::bonus_poker, {103, 203, 303, 403, 114}, 32, "four threes"},
    {GAME::bonus_poker, {105, 205, 305, 405, 114}, 33, "four fives"},
};

TEST(CheckHand, WorkedHands) {
  for (const EvalCase& c : kEvalCases) {
    const VariantFields v = LoadVariant(c.game);
    const int expected = c.type < 0 ? -1 : RowOf(v, c.type);
    // Stops when the variant has no row for the expected type. Otherwise a negative row could pass
    // as the no-win result and hide a mistake in the table.
    ASSERT_TRUE(c.type < 0 || expected >= 0) << c.what;
    EXPECT_EQ(CheckHand(c.cards, v.reward_type), expected) << GameName(c.game) << ": " << c.what;
  }
}

TEST(CheckHand, RowsAreTestedInListOrder) {
  const Hand royal{314, 313, 312, 311, 310};
  // The same royal flush is a flush first when the flush row is listed first.
  const std::vector<int> flushFirst{36, 7, 37};
  EXPECT_EQ(CheckHand(royal, flushFirst), 0);
  const std::vector<int> straightFirst{37, 36, 7};
  EXPECT_EQ(CheckHand(royal, straightFirst), 0);
  // Types that match nothing still occupy their rows, so the royal is found at index 2, not 0.
  const std::vector<int> royalOnly{99, -4, 7};
  EXPECT_EQ(CheckHand(royal, royalOnly), 2);
  // Two wild deuces and a natural pair satisfy the full-house rule on its own.
  const std::vector<int> fullHouseOnly{35};
  EXPECT_EQ(CheckHand(Hand{101, 201, 307, 407, 109}, fullHouseOnly), 0);
  EXPECT_EQ(CheckHand(royal, std::span<const int>{}), -1);
}

}  // namespace
}  // namespace cw::rules
