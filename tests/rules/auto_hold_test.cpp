/*
 * Checks which cards of a dealt hand are kept for the paying row it reaches, and which cards make
 * up that win. Both tables feed a hand through LoadVariant and CheckHand, so the row passed on is
 * the evaluator's own. CheckCardsToHold answers with positions in a meaningful order, WinningCards
 * with an unordered bit mask. The remaining checks pass rows and types that don't fit the hand and
 * expect an empty answer.
 */
#include "rules/auto_hold.hpp"

#include <gtest/gtest.h>

#include "rules/evaluator.hpp"
#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::RowOf;

// Copies the hold list into a vector with its order intact, so a comparison fails on the right
// positions in the wrong order.
std::vector<int> Held(const Hand& cards, const VariantFields& v) {
  const HoldList hold = CheckCardsToHold(cards, v.reward_type, CheckHand(cards, v.reward_type));
  return {hold.begin(), hold.end()};
}

struct HoldCase {
  GAME game;
  // Suit times 100 plus rank, 11 to 14 being jack to ace: 312 is a queen. 0 is a joker, and a wild
  // deuce has rank 1 (101) where an ordinary deuce has rank 2 (102).
  Hand cards;
  // This is a code looked up in the variant's reward_type, not an index; RowOf turns it into the
  // row.
  int type;  // the row the hand must reach, -1 for none
  std::vector<int> held;
  const char* what;
};

// Order matters in `held`: wild cards come first, and of two pairs the one with the earliest card
// leads, whatever its rank. So {107, 213, 307, 413, 104} gives sevens at 0, 2, then kings at 1, 3.
// A kicker is held only where the row depends on it: four deuces keep an ace (type 26) but drop a
// king (type 27).
const HoldCase kHoldCases[] = {
    {GAME::jacks_or_better, {112, 205, 312, 409, 102}, 41, {0, 2}, "queens"},
    {GAME::jacks_or_better, {110, 210, 305, 407, 103}, -1, {}, "tens pay nothing"},
    {GAME::jacks_or_better, {107, 213, 307, 413, 104}, 39, {0, 2, 1, 3}, "sevens first"},
    {GAME::jacks_or_better, {113, 207, 307, 413, 104}, 39, {0, 3, 1, 2}, "kings first"},
    {GAME::jacks_or_better, {105, 206, 307, 408, 109}, 37, {0, 1, 2, 3, 4}, "straight"},
    {GAME::jacks_or_better, {105, 106, 107, 108, 111}, 36, {0, 1, 2, 3, 4}, "flush"},
    {GAME::jacks_or_better, {105, 205, 307, 407, 305}, 35, {0, 1, 2, 3, 4}, "full house"},
    {GAME::jacks_or_better, {109, 209, 114, 309, 409}, 34, {0, 1, 3, 4}, "four nines"},
    {GAME::jacks_or_better, {109, 212, 309, 114, 409}, 38, {0, 2, 4}, "three nines"},
    {GAME::bonus_poker, {114, 214, 113, 314, 414}, 17, {0, 1, 3, 4}, "four aces"},
    {GAME::bonus_poker, {103, 203, 113, 303, 403}, 32, {0, 1, 3, 4}, "four threes"},
    {GAME::aces_n_faces, {111, 211, 311, 411, 112}, 18, {0, 1, 2, 3, 4}, "jacks, queen"},
    {GAME::aces_n_faces, {112, 212, 109, 312, 412}, 18, {0, 1, 3, 4}, "queens, nine"},
    {GAME::aces_n_faces, {106, 206, 109, 306, 406}, 19, {0, 1, 3, 4}, "sixes"},
    {GAME::double_double_aces_n_faces,
     {114, 214, 112, 314, 414},
     15,
     {0, 1, 2, 3, 4},
     "aces, queen"},
    {GAME::ace_n_deuce_bonus_poker, {107, 114, 207, 307, 407}, 29, {0, 2, 3, 4}, "sevens, ace"},
    {GAME::ace_n_deuce_bonus_poker, {114, 214, 314, 414, 103}, 24, {0, 1, 2, 3, 4}, "aces, three"},
    {GAME::ace_n_deuce_bonus_poker, {113, 102, 202, 302, 402}, 27, {1, 2, 3, 4}, "deuces, king"},
    {GAME::ace_n_deuce_bonus_poker, {102, 202, 114, 302, 402}, 26, {0, 1, 2, 3, 4}, "deuces, ace"},
    {GAME::ace_n_deuce_poker, {102, 109, 202, 302, 402}, 25, {0, 2, 3, 4}, "deuces, nine"},
    {GAME::ace_n_deuce_poker, {202, 302, 402, 109, 102}, 25, {0, 1, 2, 4}, "deuces, nine"},
    {GAME::deuces_wild, {109, 101, 209, 304, 411}, 38, {1, 0, 2}, "deuce, two nines"},
    {GAME::deuces_wild, {104, 101, 208, 201, 313}, 38, {1, 3, 4}, "two deuces, king"},
    {GAME::deuces_wild, {105, 101, 201, 209, 301}, 34, {1, 2, 4, 3}, "three deuces, nine"},
    {GAME::deuces_wild, {105, 201, 205, 107, 301}, 34, {1, 4, 0, 2}, "two deuces, fives"},
    {GAME::deuces_wild, {105, 201, 205, 107, 305}, 34, {1, 0, 2, 4}, "deuce, three fives"},
    {GAME::deuces_wild, {305, 101, 201, 301, 401}, 3, {1, 2, 3, 4}, "four deuces"},
    {GAME::deuces_wild, {201, 305, 206, 307, 409}, 37, {0, 1, 2, 3, 4}, "straight"},
    {GAME::joker_poker, {104, 0, 113, 207, 309}, 40, {1, 2}, "joker and king"},
    {GAME::joker_poker, {104, 0, 113, 214, 309}, 40, {1, 2, 3}, "joker, king, ace"},
    {GAME::joker_poker, {114, 214, 305, 407, 109}, 40, {0, 1}, "natural aces"},
    {GAME::joker_poker, {0, 113, 213, 305, 309}, 38, {0, 1, 2}, "joker and kings"},
    {GAME::double_joker_poker, {0, 105, 0, 205, 309}, 34, {0, 2, 1, 3}, "two jokers, pair"},
    {GAME::double_joker_poker, {103, 0, 211, 0, 307}, 38, {1, 3, 2}, "two jokers, odd cards"},
    {GAME::tens_or_better, {104, 110, 305, 210, 409}, 42, {1, 3}, "tens"},
    {GAME::deuces_n_joker_poker, {0, 101, 201, 301, 405}, 13, {0, 1, 2, 3, 4}, "four wilds"},
};

TEST(CheckCardsToHold, WorkedHands) {
  for (const HoldCase& c : kHoldCases) {
    const VariantFields v = LoadVariant(c.game);
    const int row = CheckHand(c.cards, v.reward_type);
    // A wrong row ends the test here, since the hold expected below is only meaningful for that
    // row.
    ASSERT_EQ(row, c.type < 0 ? -1 : RowOf(v, c.type)) << GameName(c.game) << ": " << c.what;
    EXPECT_EQ(Held(c.cards, v), c.held) << GameName(c.game) << ": " << c.what;
  }
}

TEST(CheckCardsToHold, RowsOutsideTheTableHoldNothing) {
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  // A royal flush would win, so an empty hold must come from the row or type passed in, not from
  // weak cards.
  const Hand royal{314, 313, 312, 311, 310};
  EXPECT_TRUE(CheckCardsToHold(royal, v.reward_type, -1).empty());
  EXPECT_TRUE(CheckCardsToHold(royal, v.reward_type, 9).empty());
  const std::vector<int> unknownType{43};
  EXPECT_TRUE(CheckCardsToHold(royal, unknownType, 0).empty());
  // A type whose group is missing from the hand holds nothing.
  const std::vector<int> fourOnly{28};
  // The royal has five different ranks, so there is no group of equal cards to find even though
  // row 0 is valid.
  EXPECT_TRUE(CheckCardsToHold(royal, fourOnly, 0).empty());
}

// The cards a won hand is made of: the named group, and all five where the kicker is part of the
// hand or every card counts.
TEST(WinningCards, MarkTheGroupOrTheWholeHand) {
  struct Case {
    GAME game;
    Hand cards;
    // Bit p stands for position p, counted from the lowest bit: queens at 0 and 2 give 0b00101.
    unsigned mask;
    const char* what;
  };
  // These hands also appear in kHoldCases, and each mask covers the same positions as the hold
  // there; keep the two in step.
  const Case cases[] = {
      {GAME::jacks_or_better, {112, 205, 312, 409, 102}, 0b00101, "queens"},
      {GAME::jacks_or_better, {107, 213, 307, 413, 104}, 0b01111, "two pair"},
      {GAME::jacks_or_better, {109, 212, 309, 114, 409}, 0b10101, "three nines"},
      {GAME::jacks_or_better, {105, 106, 107, 108, 111}, 0b11111, "flush"},
      {GAME::bonus_poker, {114, 214, 113, 314, 414}, 0b11011, "four aces, king beside"},
      {GAME::double_double_aces_n_faces, {114, 214, 112, 314, 414}, 0b11111, "aces, queen kicker"},
      {GAME::ace_n_deuce_poker, {102, 109, 202, 302, 402}, 0b11101, "deuces, nine beside"},
      {GAME::ace_n_deuce_bonus_poker, {107, 114, 207, 307, 407}, 0b11111, "sevens, ace kicker"},
      {GAME::deuces_wild, {104, 101, 208, 201, 313}, 0b11010, "two deuces, king"},
      {GAME::joker_poker, {104, 0, 113, 207, 309}, 0b00110, "joker and king"},
  };
  for (const Case& c : cases) {
    const VariantFields v = LoadVariant(c.game);
    EXPECT_EQ(WinningCards(c.cards, v.reward_type, CheckHand(c.cards, v.reward_type)), c.mask)
        << GameName(c.game) << ": " << c.what;
  }
  const VariantFields v = LoadVariant(GAME::jacks_or_better);
  // With no winning row the mask is 0, not the full hand; a row past the table's end gives the
  // same.
  EXPECT_EQ(WinningCards({110, 210, 305, 407, 103}, v.reward_type, -1), 0u);
  EXPECT_EQ(WinningCards({110, 210, 305, 407, 103}, v.reward_type, 9), 0u);
}

}  // namespace
}  // namespace cw::rules
