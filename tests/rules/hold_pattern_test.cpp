/*
 * Checks how a held subset of a dealt hand is turned into features, then into patterns, and
 * finally into the text of a chart line. Describe measures the hold against a variant's pay table,
 * PatternsOf lists the patterns that name it, and PatternText words them with the PatternContext
 * built from the same variant. The later tests go the other way: LowerHold orders two holds of one
 * hand, and PatternHold finds the hold a given pattern picks, or nothing when none fits.
 */
#include "rules/hold_pattern.hpp"

#include <gtest/gtest.h>

#include <set>

namespace cw::rules {
namespace {

// Rank sets are bit masks indexed by rank itself, with the ace at 14, so king, queen and jack are
// bits 13, 12 and 11.
constexpr unsigned Bit(int rank) {
  return 1u << rank;
}

// One dealt hand, the hold taken from it, and the features and text expected for that hold.
struct DescribeCase {
  GAME game;
  // A natural card is coded as suit times 100 plus rank, so 313 is a king of suit 3. A joker is 0,
  // and 101 stands for a deuce in the wild-deuce case.
  Hand dealt;
  // Bit i holds dealt[i]: 0b01111 keeps the first four cards and throws the last.
  unsigned mask;
  HoldFeatures want;
  // Null when no pattern should name the hold.
  const char* finest;  // the text of the last, finest pattern the hold is named by
};

class DescribeTest : public ::testing::TestWithParam<DescribeCase> {};

// Compares the features one by one, so a failure shows which of them is off, then checks the
// patterns made from them.
TEST_P(DescribeTest, NamesTheHold) {
  const DescribeCase& c = GetParam();
  const VariantFields v = LoadVariant(c.game);
  const PatternContext context = PatternContext::Of(v);
  const HoldFeatures f = Describe(context, v, c.dealt, c.mask);
  EXPECT_EQ(f.kind, c.want.kind);
  EXPECT_EQ(f.cards, c.want.cards);
  EXPECT_EQ(f.wild, c.want.wild);
  EXPECT_EQ(f.detail, c.want.detail);
  EXPECT_EQ(f.klass, c.want.klass);
  EXPECT_EQ(f.ranks, c.want.ranks);
  EXPECT_EQ(f.penalty, c.want.penalty);
  const std::vector<HoldPattern> patterns = PatternsOf(f);
  // With no pattern expected the test must stop here, because back() on an empty vector is
  // undefined.
  if (c.finest == nullptr) {
    EXPECT_TRUE(patterns.empty());
    return;
  }
  ASSERT_FALSE(patterns.empty());
  for (const HoldPattern& p : patterns) {
    // Coarse patterns have to fit the hold as well as the finest one, since a chart may use a line
    // of any fineness.
    EXPECT_TRUE(p.Fits(f)) << PatternText(p, context);
    // The key must carry every compared field of a pattern, or the one read back would differ.
    EXPECT_EQ(HoldPattern::FromKey(p.Key()), p);
  }
  EXPECT_EQ(PatternText(patterns.back(), context), c.finest);
}

// The expected features run kind, cards, wild, detail, klass, ranks, penalty. Ranks cover natural
// held cards only: the joker with a nine gives Bit(9), and detail 5 counts the five runs that can
// hold a nine, 5-9 up to 9-K. A penalty comes from the thrown cards: holding 5, 6, 7 and 9 while
// throwing an 8 is a straight penalty, and throwing 305 from a suit 3 royal draw is a flush
// penalty. For the royal draw A K 10, klass is 2, as the ten is not a high card here.
INSTANTIATE_TEST_SUITE_P(
    Holds, DescribeTest,
    ::testing::Values(
        DescribeCase{GAME::jacks_or_better,
                     {313, 212, 111, 405, 107},
                     0b00111,
                     {HoldKind::highCards, 3, 0, 0, 3, Bit(13) | Bit(12) | Bit(11), 0},
                     "KQJ UNSUITED, NO PENALTY CARD"},
        DescribeCase{GAME::jacks_or_better,
                     {105, 206, 307, 408, 114},
                     0b01111,
                     {HoldKind::straight, 4, 0, 2, 0, Bit(5) | Bit(6) | Bit(7) | Bit(8), 0},
                     "4 TO AN OUTSIDE STRAIGHT (8765), NO PENALTY CARD"},
        DescribeCase{
            GAME::jacks_or_better,
            {105, 206, 307, 409, 108},
            0b01111,
            {HoldKind::straight, 4, 0, 1, 0, Bit(5) | Bit(6) | Bit(7) | Bit(9), kStraightPenalty},
            "4 TO AN INSIDE STRAIGHT (9765), STRAIGHT PENALTY"},
        DescribeCase{GAME::jacks_or_better,
                     {314, 313, 310, 305, 207},
                     0b00111,
                     {HoldKind::royal, 3, 0, 0, 2, Bit(14) | Bit(13) | Bit(10), kFlushPenalty},
                     "AK10 SUITED, FLUSH PENALTY"},
        DescribeCase{GAME::jacks_or_better,
                     {113, 213, 305, 407, 109},
                     0b00011,
                     {HoldKind::group, 2, 0, 2, 1, Bit(13), 0},
                     "PAIR OF KINGS"},
        DescribeCase{GAME::jacks_or_better,
                     {105, 205, 313, 407, 109},
                     0b00011,
                     {HoldKind::group, 2, 0, 2, 0, Bit(5), 0},
                     "PAIR OF FIVES"},
        DescribeCase{GAME::jacks_or_better,
                     {107, 113, 207, 413, 109},
                     0b01111,
                     {HoldKind::group, 4, 0, kTwoPairDetail, 0, Bit(7) | Bit(13), 0},
                     "TWO PAIR"},
        DescribeCase{GAME::jacks_or_better,
                     {102, 105, 108, 111, 113},
                     0b11111,
                     {HoldKind::pat, 5, 0, 36, 0, Bit(2) | Bit(5) | Bit(8) | Bit(11) | Bit(13), 0},
                     "FLUSH"},
        DescribeCase{GAME::jacks_or_better,
                     {113, 205, 307, 409, 111},
                     0,
                     {HoldKind::discard},
                     "DISCARD EVERYTHING"},
        // two low cards that make no draw: a hold no line names
        DescribeCase{GAME::jacks_or_better,
                     {113, 205, 307, 409, 111},
                     0b01010,
                     {HoldKind::none, 2, 0, 0, 0, Bit(5) | Bit(9), 0},
                     nullptr},
        DescribeCase{GAME::deuces_wild,
                     {101, 309, 209, 404, 111},
                     0b00111,
                     {HoldKind::group, 3, 1, 3, 0, Bit(9), 0},
                     "1 DEUCE: THREE NINES"},
        DescribeCase{GAME::joker_poker,
                     {0, 109, 203, 305, 412},
                     0b00011,
                     {HoldKind::straightFlush, 2, 1, 5, 0, Bit(9), kStraightPenalty},
                     "JOKER: 2 TO A STRAIGHT FLUSH, 5 WAYS (9), STRAIGHT PENALTY"},
        DescribeCase{GAME::ace_n_deuce_bonus_poker,
                     {114, 214, 314, 102, 407},
                     0b01111,
                     {HoldKind::group, 4, 0, kKickerDetail + 3, 2, Bit(14), 0},
                     "THREE ACES AND A TWO"}));

// The context is derived from the pay table, so these values change if a variant's paying hands
// do.
TEST(PatternContext, ReadsThePayTable) {
  const PatternContext job = PatternContext::Of(LoadVariant(GAME::jacks_or_better));
  EXPECT_EQ(job.highRank, 11);
  EXPECT_EQ(job.classes, 1);
  EXPECT_EQ(job.wildKind, 0);
  const PatternContext bonus = PatternContext::Of(LoadVariant(GAME::bonus_poker));
  ASSERT_EQ(bonus.classes, 3);  // aces, 2-4, 5-K
  // Going through rankClass avoids fixing which number each class gets; just the ranks grouped
  // together matter.
  EXPECT_EQ(bonus.classRanks[static_cast<std::size_t>(bonus.rankClass[14])], Bit(14));
  EXPECT_EQ(bonus.classRanks[static_cast<std::size_t>(bonus.rankClass[3])],
            Bit(2) | Bit(3) | Bit(4));
  EXPECT_EQ(bonus.rankClass[5], bonus.rankClass[13]);
  const PatternContext joker = PatternContext::Of(LoadVariant(GAME::joker_poker));
  EXPECT_EQ(joker.highRank, 13);
  EXPECT_EQ(joker.wildKind, 2);
  const PatternContext deuces = PatternContext::Of(LoadVariant(GAME::deuces_wild));
  EXPECT_FALSE(deuces.pairPays);
  EXPECT_EQ(deuces.wildKind, 1);
  // Deuces give 1 and a joker gives 2, so a deck with both gives 3.
  EXPECT_EQ(PatternContext::Of(LoadVariant(GAME::deuces_n_joker_poker)).wildKind, 3);
}

// Builds patterns by hand, without a dealt hand, to pin the wording at different levels of detail.
TEST(PatternText, ReadsLikeAChart) {
  const PatternContext job = PatternContext::Of(LoadVariant(GAME::jacks_or_better));
  const PatternContext bonus = PatternContext::Of(LoadVariant(GAME::bonus_poker));
  const PatternContext deuces = PatternContext::Of(LoadVariant(GAME::deuces_wild));
  struct Case {
    // Points at one of the contexts above, which outlive the table.
    const PatternContext* context;
    HoldPattern pattern;
    const char* text;
  };
  // A field of -1 leaves its part out of the text. What klass says depends on the kind: a count of
  // high cards for a royal or flush draw, high or low for these pairs, and a rank class for the
  // three and four of a kind lines of bonus poker.
  const Case cases[] = {
      {&job, {HoldKind::royal, 4, 0}, "4 TO A ROYAL FLUSH"},
      {&job, {HoldKind::royal, 2, 0, -1, 2}, "2 SUITED HIGH CARDS"},
      {&job, {HoldKind::flush, 4, 0, -1, 1}, "4 TO A FLUSH, 1 HIGH CARD"},
      {&job, {HoldKind::straightFlush, 4, 0, 1}, "4 TO AN INSIDE STRAIGHT FLUSH"},
      {&job, {HoldKind::straightFlush, 3, 0, 2, 0}, "3 TO A STRAIGHT FLUSH, 2 WAYS, NO HIGH CARD"},
      {&job, {HoldKind::highCards, 2, 0}, "2 UNSUITED HIGH CARDS"},
      {&job, {HoldKind::highCards, 1, 0, -1, -1, static_cast<int>(Bit(14))}, "ACE ALONE"},
      {&job, {HoldKind::group, 2, 0, 2, 1}, "HIGH PAIR"},
      {&job, {HoldKind::group, 2, 0, 2, 0}, "LOW PAIR"},
      {&job, {HoldKind::group, 3, 0, 3}, "THREE OF A KIND"},
      {&bonus, {HoldKind::group, 4, 0, 4, bonus.rankClass[9]}, "FOUR 5-K"},
      {&bonus, {HoldKind::group, 3, 0, 3, bonus.rankClass[14]}, "THREE ACES"},
      {&deuces, {HoldKind::wilds, 2, 2}, "2 DEUCES ALONE"},
      {&deuces, {HoldKind::group, 3, 1, 3}, "1 DEUCE: THREE OF A KIND"},
      {&deuces, {HoldKind::royal, 4, 2}, "2 DEUCES: 4 TO A ROYAL FLUSH"},
      {&deuces, {HoldKind::pat, 5, 0, 36}, "NO DEUCE: FLUSH"},
      {&job, {HoldKind::discard, 0, 0}, "DISCARD EVERYTHING"},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    EXPECT_EQ(PatternText(c.pattern, *c.context), c.text);
    // Two patterns with one text could not be told apart on a chart, so each expected text may
    // appear once across all three contexts.
    EXPECT_TRUE(seen.insert(c.text).second) << "two patterns read alike: " << c.text;
  }
}

// Swapping the arguments must flip the answer, so the order does not depend on which hold is
// passed first.
TEST(LowerHold, PrefersTheLowerCardsThenTheLowerPositions) {
  const Hand dealt{414, 313, 212, 105, 203};
  EXPECT_TRUE(LowerHold(dealt, 0b00110, 0b00011));  // KQ before AK
  EXPECT_FALSE(LowerHold(dealt, 0b00011, 0b00110));
  EXPECT_TRUE(LowerHold(dealt, 0b00100, 0b00010));  // Q before K
  const Hand pairs{105, 205, 309, 409, 111};
  EXPECT_TRUE(LowerHold(pairs, 0b00001, 0b00010));  // the same rank: the lower position
}

TEST(PatternHold, PicksTheLowerCardsWhenALineFitsTwice) {
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  const PatternContext context = PatternContext::Of(v);
  const HoldPattern twoHigh{HoldKind::highCards, 2, 0};
  // AK, AQ and KQ all fit the pattern; the lowest pair, at positions 1 and 2, is taken.
  EXPECT_EQ(PatternHold(twoHigh, context, v, {414, 313, 212, 105, 203}), 0b00110u);
  const HoldPattern fourFlush{HoldKind::flush, 4, 0};
  // The suit 1 cards sit at positions 0, 2, 3 and 4, so the other five at position 1 stays out of
  // the mask.
  EXPECT_EQ(PatternHold(fourFlush, context, v, {105, 205, 108, 111, 113}), 0b11101u);
  // With 308 in place of 108 only three cards share a suit, so there is no mask to return.
  EXPECT_FALSE(PatternHold(fourFlush, context, v, {105, 205, 308, 111, 113}).has_value());
}

}  // namespace
}  // namespace cw::rules
