#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "money/money.hpp"
#include "rules/card.hpp"
#include "rules/double_up.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::C;

const std::vector<int> kTwoPair{C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)};

// A round of 5 hands at bet 2 and 5 coins per credit, every card held: each hand keeps two
// pair (2 per credit), so the round wins 5 x 4 = 20 credits (100 coins) on 30,000 - 50 coins.
class DoubleUpTest : public test::TableFixture {
 protected:
  // `cash`: the coins stored before the start, the default when empty.
  void WinTwentyCredits(rules::GAME variant = rules::GAME::jacks_or_better,
                        std::optional<std::int64_t> cash = std::nullopt) {
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(5, 2);
    if (cash) {
      EXPECT_TRUE(WritePreference(Prefs(), kCash, *cash));
    }
    Start(variant);
    stacked->Want(kTwoPair);
    DealAndWait();
    for (int j = 1; j <= 5; ++j) Tap("Cards0 Panel/Card" + std::to_string(j));
    DrawAndWait();
    ASSERT_EQ(game->Money().Win(), 20);
    ASSERT_EQ(game->Money().Cash(), cash.value_or(Game::CASH) + 50);
    // The round's win has counted up before DOUBLE? is pressed.
    ASSERT_GE(StepUntil([this] { return !WinMeter().Counter().IsCounting(); }), 0);
  }
  // DOUBLE?, then the dealer's card turned: waiting for the pick.
  void StartPick(std::initializer_list<int> cards) {
    stacked->Want(cards);
    Tap("DoubleButton");
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kPicking; }), 0);
  }
  void Pick(int position) {
    Tap("Cards0 Panel/Card" + std::to_string(position + 1));
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  }
  Number& WinMeter() { return *game->table.winNumber.Get(); }
};

TEST_F(DoubleUpTest, AWonPickPaysTheStakeAndCountsTheWinUpFromItsStake) {
  WinTwentyCredits();
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  // The meters leave the 20 credits at stake out; the money itself waits for the pick.
  EXPECT_EQ(Text("CashText"), "CASH: $299.50");
  EXPECT_EQ(Text("CreditText"), "CREDIT: 5990");
  EXPECT_EQ(game->Money().Cash(), 30050);
  EXPECT_EQ(Text("MessageBoard/MessageText"), "SELECT HIGHER CARD");
  EXPECT_TRUE(Shown("MessageBoard"));
  // The win meter holds the stake while the pick is open, and the dealer's card is marked.
  EXPECT_EQ(Text("Win/WinBG/WinText"), "20");
  EXPECT_EQ(Text("Cards0 Panel/Card1/PickMark/PickText"), "DEALER");
  EXPECT_TRUE(Shown("Cards0 Panel/Card1/PickMark"));
  EXPECT_TRUE(game->table.cards0[0]->open());
  EXPECT_TRUE(game->table.cards0[0]->held());
  for (int j = 1; j < 5; ++j) EXPECT_FALSE(game->table.cards0[static_cast<std::size_t>(j)]->open());

  Pick(1);  // a ten against a six
  EXPECT_EQ(Text("MessageBoard/MessageText"), "YOU WIN");
  // Both cards stay marked, and the round's counts stay with its win.
  EXPECT_EQ(Text("Cards0 Panel/Card2/PickMark/PickText"), "YOUR CARD");
  EXPECT_TRUE(Shown("Cards0 Panel/Card2/PickMark"));
  EXPECT_TRUE(Shown("Cards0 Panel/Card1/PickMark"));
  for (const int j : {3, 4, 5})
    EXPECT_FALSE(Shown("Cards0 Panel/Card" + std::to_string(j) + "/PickMark")) << j;
  EXPECT_EQ(Text("Table/Table7/Result7/Result"), "5x");
  EXPECT_TRUE(game->table.rowLights[7]->ActiveSelf());
  EXPECT_EQ(game->Money().Cash(), 30150);
  EXPECT_EQ(FileCash(), 30150);
  EXPECT_EQ(Text("CashText"), "CASH: $301.50");
  EXPECT_EQ(Text("CreditText"), "CREDIT: 6030");
  EXPECT_EQ(WinMeter().Counter().Current(), 20);
  EXPECT_EQ(WinMeter().Counter().Number(), 40);
  driver->StepSeconds(3);
  EXPECT_EQ(Text("Win/WinBG/WinText"), "40");
  // Every card turned, none held; the table is ready and DOUBLE? stays for another pick.
  for (int j = 0; j < 5; ++j) {
    EXPECT_TRUE(game->table.cards0[static_cast<std::size_t>(j)]->open());
    EXPECT_FALSE(game->table.cards0[static_cast<std::size_t>(j)]->held());
  }
  EXPECT_TRUE(Shown("DoubleButton"));
  EXPECT_TRUE(Found("DealButton")->GetComponent<Button>()->Interactable());
}

TEST_F(DoubleUpTest, ALostPickTakesTheStakeBackAndEndsTheChain) {
  WinTwentyCredits();
  const std::int64_t winTotal = ReadPreference(Prefs(), kWinTotal);
  StartPick({C(1, 12), C(2, 4), C(3, 3), C(4, 4), C(2, 8)});
  EXPECT_EQ(Text("Table/Table7/Result7/Result"), "5x");
  Pick(2);  // a three against a queen
  EXPECT_EQ(Text("MessageBoard/MessageText"), "GAME OVER");
  // The win is gone, and with it the round's counts and lit rows.
  EXPECT_EQ(Text("Table/Table7/Result7/Result"), "");
  EXPECT_FALSE(game->table.rowLights[7]->ActiveSelf());
  EXPECT_TRUE(Shown("Cards0 Panel/Card3/PickMark"));
  EXPECT_EQ(game->Money().Cash(), 29950);  // back to the money before the round's win
  EXPECT_EQ(FileCash(), 29950);
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), winTotal - 100);
  EXPECT_EQ(Text("Win/WinBG/WinText"), "");
  // Hidden although _win is still above 0; "+" comes back and DOUBLE? does nothing.
  EXPECT_GT(game->Money().Win(), 0);
  EXPECT_FALSE(Shown("DoubleButton"));
  EXPECT_TRUE(Shown("PlusButton"));
  Key(cw::Key::D);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
  // Nor does DOUBLE?'s own action: a pick now would stake coins the round never won.
  game->Round().OnDouble();
  driver->StepSeconds(1);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
  EXPECT_EQ(game->Money().Cash(), 29950);
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), winTotal - 100);
}

// After a round the result board holds the idle board back; after a pick nothing does, so the
// pick's restart of the count shows: the board comes 180 frames after the pick, not sooner.
TEST_F(DoubleUpTest, APickStartsTheIdleCountAgain) {
  WinTwentyCredits();
  driver->Step(100);
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  driver->Step(170);
  EXPECT_FALSE(Shown("IdleBoard"));
  driver->Step(15);
  EXPECT_TRUE(Shown("IdleBoard"));
  EXPECT_EQ(Text("IdleBoard/IdleText"), "TAP 'DEAL' TO START");
}

TEST_F(DoubleUpTest, TheSecondPickRisksTwiceTheStake) {
  WinTwentyCredits();
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  ASSERT_EQ(game->Money().Cash(), 30150);
  // The D key taps DOUBLE? like a finger.
  stacked->Want({C(1, 13), C(2, 2), C(3, 3), C(4, 4), C(2, 8)});
  Key(cw::Key::D);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kPicking; }), 0);
  EXPECT_EQ(game->Money().Double(), 2);
  EXPECT_EQ(Text("CashText"), "CASH: $299.50");  // 30150 - 40 credits x 5
  EXPECT_EQ(Text("CreditText"), "CREDIT: 5990");
  Pick(4);
  EXPECT_EQ(Text("MessageBoard/MessageText"), "GAME OVER");
  // The round ends with nothing won: the debit of 50 coins only.
  EXPECT_EQ(game->Money().Cash(), 29950);
  EXPECT_EQ(FileCash(), 29950);
}

// The button names what the next pick stakes, in the win meter's credits: the round's win, then
// twice that after each won pick, and a fresh round's own win.
TEST_F(DoubleUpTest, TheDoubleButtonNamesTheStake) {
  WinTwentyCredits();
  EXPECT_EQ(Text("DoubleButton/DoubleText"), "DOUBLE 20?");
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  EXPECT_EQ(Text("DoubleButton/DoubleText"), "DOUBLE 40?");
  StartPick({C(1, 2), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  EXPECT_EQ(Text("DoubleButton/DoubleText"), "DOUBLE 80?");
  EXPECT_EQ(game->Money().Cash(), 30050 + 100 + 200);
  // The next winning round: three of a kind, 3 a credit on 5 hands at bet 2.
  stacked->Want({C(1, 7), C(2, 7), C(3, 7), C(4, 2), C(1, 13)});
  DealAndWait();
  for (int j = 1; j <= 5; ++j) Tap("Cards0 Panel/Card" + std::to_string(j));
  DrawAndWait();
  ASSERT_EQ(game->Money().Win(), 30);
  EXPECT_TRUE(Shown("DoubleButton"));
  EXPECT_EQ(Text("DoubleButton/DoubleText"), "DOUBLE 30?");
}

struct PickCase {
  const char* name;
  int dealer;
  int pick;
  bool wins;
};

class PickRanks : public DoubleUpTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickRanks, AHigherCardOrAnAceWins) {
  const PickCase& c = GetParam();
  WinTwentyCredits();
  StartPick({c.dealer, C(2, 7), c.pick, C(4, 6), C(3, 12)});
  Pick(2);
  EXPECT_EQ(Text("MessageBoard/MessageText"), c.wins ? "YOU WIN" : "GAME OVER");
  EXPECT_EQ(game->Money().Cash(), c.wins ? 30150 : 29950);
}

INSTANTIATE_TEST_SUITE_P(Ranks, PickRanks,
                         ::testing::Values(PickCase{"nine_nine", C(1, 9), C(3, 9), false},
                                           PickCase{"ace_ace", C(1, 14), C(3, 14), true},
                                           PickCase{"king_ace", C(1, 13), C(3, 14), true},
                                           PickCase{"two_three", C(1, 2), C(3, 3), true},
                                           PickCase{"jack_ten", C(1, 11), C(3, 10), false}),
                         [](const testing::TestParamInfo<PickCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(DoubleUpTest, WildVariantsPickFromTheNaturalDeck) {
  for (const rules::GAME variant : {rules::GAME::deuces_wild, rules::GAME::double_joker_poker}) {
    SCOPED_TRACE(std::string(rules::GameName(variant)));
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(5, 2);
    Start(variant);
    // Any win will do: four nines dealt, every card held, win in both variants.
    stacked->Want({C(1, 9), C(2, 9), C(3, 9), C(4, 9), C(1, 13)});
    DealAndWait();
    for (int j = 1; j <= 5; ++j) Tap("Cards0 Panel/Card" + std::to_string(j));
    DrawAndWait();
    ASSERT_GT(game->Money().Win(), 0);
    ASSERT_GE(StepUntil([this] { return !WinMeter().Counter().IsCounting(); }), 0);
    Tap("DoubleButton");
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kPicking; }), 0);
    const std::vector<int> plain = rules::BuildPlainDeck();
    EXPECT_EQ(game->Seat().Deck().size(), plain.size() - 5);
    for (const int code : game->Seat().Cards()[0]) {
      EXPECT_GE(rules::Rank(code), 2);
      EXPECT_NE(std::find(plain.begin(), plain.end(), code), plain.end());
    }
    for (const int code : game->Seat().Deck()) {
      EXPECT_FALSE(rules::IsWild(code));
      EXPECT_NE(code, 0);
    }
    // The natural deuces are there: a deck of 52 less the five dealt.
    int deuces = 0;
    for (const int code : game->Seat().Deck()) deuces += rules::Rank(code) == 2 ? 1 : 0;
    for (const int code : game->Seat().Cards()[0]) deuces += rules::Rank(code) == 2 ? 1 : 0;
    EXPECT_EQ(deuces, 4);
  }
}

TEST_F(DoubleUpTest, TheDealersCardCannotBePicked) {
  WinTwentyCredits();
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Tap("Cards0 Panel/Card1");
  driver->StepSeconds(2);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kPicking);
  EXPECT_EQ(game->Money().Cash(), 30050);
  for (int j = 1; j < 5; ++j) EXPECT_FALSE(game->table.cards0[static_cast<std::size_t>(j)]->open());
  Pick(1);
  EXPECT_EQ(game->Money().Cash(), 30150);
}

TEST_F(DoubleUpTest, NoPickIsOfferedWhoseWinWouldNotFitTheCounters) {
  WinTwentyCredits();
  // A chain of won picks up to one below the limit.
  for (int won = 0; won < 25; ++won) {
    ASSERT_TRUE(rules::CanDoubleAgain(game->Money().Win(), game->Money().Double(),
                                      game->Money().Cash(), game->Money().Denom()))
        << won;
    StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
    Pick(1);
  }
  ASSERT_EQ(game->Money().Double(), 25);

  // One pick below the limit: it may be taken, is paid exactly, and ends the chain.
  const std::int64_t stake = std::int64_t{20} << 25;
  ASSERT_TRUE(rules::CanDoubleAgain(game->Money().Win(), game->Money().Double(),
                                    game->Money().Cash(), game->Money().Denom()));
  const std::int64_t cash = game->Money().Cash();
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  EXPECT_EQ(game->Money().Cash(), cash + stake * 5);
  EXPECT_EQ(WinMeter().Counter().Number(), 2 * stake);
  EXPECT_LE(2 * stake, INT32_MAX);
  EXPECT_FALSE(Shown("DoubleButton"));
  EXPECT_TRUE(Shown("PlusButton"));

  // The chain far along: the next stake, 20 x 2^26 credits, would win twice that, past 32 bits.
  EXPECT_EQ(game->Money().Double(), 26);
  EXPECT_EQ(rules::DoubleStake(game->Money().Win(), 27), std::int64_t{20} << 26);
  EXPECT_FALSE(rules::CanDoubleAgain(game->Money().Win(), game->Money().Double(),
                                     game->Money().Cash(), game->Money().Denom()));
  // DOUBLE? by its key does nothing either.
  Key(cw::Key::D);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
  EXPECT_EQ(game->Money().Double(), 26);
}

// The win was made at one denomination; a pick at another would pay or take it at that one.
TEST_F(DoubleUpTest, ADenominationChangeEndsTheOffer) {
  struct Case {
    const char* what;
    std::size_t denom;  // index in the picker
    bool offered;
  };
  const Case cases[] = {
      {"another denomination", 3, false},  // $1
      {"the same denomination again", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stop();
    Prefs().Clear();
    // Gone either way: the first case starts before any file was written.
    static_cast<void>(platform.Files().Remove(Folder::Data, kCashFileName));
    WinTwentyCredits();
    ASSERT_TRUE(Shown("DoubleButton"));
    Tap("DenomButton");
    Object* choice = engine->FindByPath("GameView/BG#1/Popup/Denom" + std::to_string(c.denom));
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(GameHarness::Tap(choice));
    EXPECT_EQ(game->Money().Denom(), kDenomChoices[c.denom]);
    EXPECT_EQ(Shown("DoubleButton"), c.offered);
    EXPECT_EQ(Shown("PlusButton"), !c.offered);
    const std::int64_t cash = game->Money().Cash();
    const std::int64_t winTotal = ReadPreference(Prefs(), kWinTotal);
    Key(cw::Key::D);
    if (c.offered) {
      EXPECT_EQ(game->Seat().State(), rules::RoundState::kDealerTurning);
      continue;
    }
    // DOUBLE? by its key does nothing either; no money moves.
    EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
    EXPECT_EQ(game->Money().Double(), 0);
    driver->StepSeconds(2);
    EXPECT_EQ(game->Money().Cash(), cash);
    EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), winTotal);
  }
}

// Near the ceiling of cash no pick is offered whose win would pass it, so a later lost pick can
// never take coins that a saturated win did not add.
TEST_F(DoubleUpTest, NoPickIsOfferedWhoseWinWouldPassTheCeilingOfCash) {
  // The round nets 50 coins; the stake of the first pick is 20 credits of 5 coins.
  WinTwentyCredits(rules::GAME::jacks_or_better, kMaxCoins - 99 - 50);
  ASSERT_EQ(game->Money().Cash(), kMaxCoins - 99);
  EXPECT_FALSE(rules::CanDoubleAgain(game->Money().Win(), game->Money().Double(),
                                     game->Money().Cash(), game->Money().Denom()));
  Tap("DoubleButton");
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);

  // Exactly at the limit: the pick is won up to the ceiling, and the chain ends there. On a
  // fresh device, since the cash file of the round above would otherwise win over "Cash".
  Stop();
  Prefs().Clear();
  EXPECT_TRUE(platform.Files().Remove(Folder::Data, kCashFileName));
  WinTwentyCredits(rules::GAME::jacks_or_better, kMaxCoins - 100 - 50);
  ASSERT_EQ(game->Money().Cash(), kMaxCoins - 100);
  EXPECT_TRUE(rules::CanDoubleAgain(game->Money().Win(), game->Money().Double(),
                                    game->Money().Cash(), game->Money().Denom()));
  StartPick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Pick(1);
  EXPECT_EQ(game->Money().Cash(), kMaxCoins);
  EXPECT_EQ(FileCash(), kMaxCoins);
  EXPECT_EQ(game->Money().Credit(), kMaxCoins / 5);
  EXPECT_FALSE(Shown("DoubleButton"));
}

}  // namespace
}  // namespace cw
