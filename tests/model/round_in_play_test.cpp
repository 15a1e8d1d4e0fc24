/*
 * Checks the text form of a stored round: EncodeRoundInPlay writes one record, DecodeRoundInPlay
 * gives it back or gives nothing, and the RoundsOwed pair handles a list of records joined by
 * semicolons. Drawn supplies the sample record, and the tests alter either its fields before
 * encoding or single words of the text afterwards. A list survives a bad entry, while a single
 * record is refused as a whole.
 */
#include "model/round_in_play.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cw::model {
namespace {

// A drawn round with two picks, the second one lost. Variant, bet, hands and cashBefore sit right
// at a limit: the damaged records below show 22, 6, 51 and one coin more being refused.
RoundInPlay Drawn() {
  RoundInPlay round;
  // Multiples of 7 give each byte a different value, so a dropped or swapped byte shows in the
  // comparison.
  for (std::size_t i = 0; i < round.seed.size(); ++i)
    round.seed[i] = static_cast<std::uint8_t>(i * 7);
  round.variant = 21;
  round.bet = 5;
  round.hands = 50;
  round.denom = 50000000;
  round.cashBefore = 1'000'000'000'000'000;
  round.phase = RoundInPlay::Phase::kDrawn;
  round.held = {true, false, true, true, false};
  round.paidTime = 639'000'000'000'000'000;
  round.cashAfter = 999'999'999'000'000;
  round.picks = {{1, true, 5}, {4, false, 0}};
  return round;
}

TEST(RoundInPlay, EveryFieldComesBack) {
  RoundInPlay holding;
  holding.variant = 0;
  holding.bet = 1;
  holding.hands = 3;
  holding.denom = 1;
  RoundInPlay open = Drawn();
  // The picks from Drawn end in a loss, after which no pick may be open, so a single won pick
  // replaces them.
  open.picks = {{2, true, 77}};
  open.pickOpen = true;
  RoundInPlay kept = holding;
  kept.holdsChosen = true;
  kept.held = {false, true, false, false, true};
  // Differs from holding by the flag alone: having chosen to hold nothing must not come back as
  // not having chosen yet.
  RoundInPlay noneKept = holding;
  noneKept.holdsChosen = true;
  for (const RoundInPlay& round : {holding, Drawn(), open, kept, noneKept}) {
    const std::string text = EncodeRoundInPlay(round);
    const std::optional<RoundInPlay> back = DecodeRoundInPlay(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, round) << text;
  }
}

// Each word of a good record changed to what no save writes.
TEST(RoundInPlay, ADamagedRecordIsRefused) {
  const std::string good = EncodeRoundInPlay(Drawn());
  ASSERT_TRUE(DecodeRoundInPlay(good));
  // Replaces the first match only. The blanks around most patterns pin them to whole words, and a
  // pattern that is not found fails the test instead of passing the good record off as damaged.
  const auto with = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? good : text.replace(at, from.size(), to);
  };
  // The seed is the 64 hex digits after the three characters of "r1 ".
  const std::string seed = good.substr(3, 64);
  // The tail " 0 2 1 1 5 4 0 0" reads: no pick open, two picks, card 1 won with 5, card 4 lost
  // with 0.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another format", with("r1 ", "r2 ")},
      {"a short seed", with(seed, seed.substr(1))},
      {"a seed not hex", with(seed, "g" + seed.substr(1))},
      {"no such variant", with(" 21 5 50 ", " 22 5 50 ")},
      {"a bet of 6", with(" 21 5 50 ", " 21 6 50 ")},
      {"51 hands", with(" 21 5 50 ", " 21 5 51 ")},
      {"no denomination", with(" 50000000 ", " 0 ")},
      {"cash above the ceiling", with(" 1000000000000000 ", " 1000000000000001 ")},
      {"another phase", with(" d ", " x ")},
      {"four holds", with(" 10110 ", " 1011 ")},
      {"a hold of 2", with(" 10110 ", " 10210 ")},
      {"negative cash after", with(" 999999999000000 ", " -1 ")},
      {"a pick at the dealer's card", with(" 2 1 1 5 4 0 0", " 2 0 1 5 4 0 0")},
      {"a pick after a lost one", with(" 2 1 1 5 4 0 0", " 2 4 0 0 1 1 5")},
      {"more picks than listed", with(" 2 1 1 5 4 0 0", " 3 1 1 5 4 0 0")},
      {"a pick open after a lost one", with(" 0 2 1 1 5 4 0 0", " 1 2 1 1 5 4 0 0")},
      {"a word left over", good + " 9"},
      {"two blanks", with(" d ", " d  ")},
      {"a number with a sign", with(" 21 5 50 ", " +21 5 50 ")},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeRoundInPlay(c.text)) << c.what << ": " << c.text;
  // Nothing of a draw in a round still at its holds.
  RoundInPlay holding = Drawn();
  holding.phase = RoundInPlay::Phase::kHolding;
  EXPECT_FALSE(DecodeRoundInPlay(EncodeRoundInPlay(holding)));
  // Picks, holds, paid time and cash after all belong to the draw; once they are cleared the same
  // round decodes.
  holding.picks.clear();
  holding.held = {};
  holding.paidTime = 0;
  holding.cashAfter = 0;
  EXPECT_TRUE(DecodeRoundInPlay(EncodeRoundInPlay(holding)));
  // Holds at the holds only when the player's are stored.
  std::string held = EncodeRoundInPlay(holding);
  // The pattern is 9 characters long, blanks included. The letter h marks holds not yet chosen, k
  // those the player has chosen.
  held.replace(held.find(" h 00000 "), 9, " h 01000 ");
  EXPECT_FALSE(DecodeRoundInPlay(held)) << held;
  held.replace(held.find(" h 01000 "), 9, " k 01000 ");
  EXPECT_TRUE(DecodeRoundInPlay(held)) << held;
}

// The rounds a failing history owes come back in order; a damaged one, or one with no row to
// owe (still at its holds), is left out and counted.
TEST(RoundInPlay, TheRoundsOwedComeBackInOrderAndADamagedOneIsCounted) {
  RoundInPlay second = Drawn();
  second.picks.clear();
  // Makes the second round differ from the first, so a wrong order would be noticed.
  second.cashAfter = 42;
  RoundInPlay holding;
  const std::vector<RoundInPlay> owed{Drawn(), second};
  const std::string text = EncodeRoundsOwed(owed);
  const RoundsOwedRead back = DecodeRoundsOwed(text);
  EXPECT_EQ(back.rounds, owed) << text;
  EXPECT_EQ(back.damaged, 0);
  EXPECT_TRUE(DecodeRoundsOwed("").rounds.empty());
  EXPECT_EQ(DecodeRoundsOwed("").damaged, 0);
  const std::string damaged = EncodeRoundInPlay(Drawn()) + ";r1 x;" + EncodeRoundInPlay(holding) +
                              ";" + EncodeRoundInPlay(second);
  const RoundsOwedRead partly = DecodeRoundsOwed(damaged);
  EXPECT_EQ(partly.rounds, owed) << damaged;
  EXPECT_EQ(partly.damaged, 2);
}

}  // namespace
}  // namespace cw::model
