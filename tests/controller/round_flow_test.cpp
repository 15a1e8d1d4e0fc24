/*
 * Plays whole rounds through the real table and checks the deal, hold, draw and pay sequence along
 * with money, stored preferences, texts, sounds and timing. Each test stores its settings first,
 * then calls Start, and usually names the coming cards through the stacked dealer just before the
 * tap that deals or draws them. Taps and keys go in as a player's would, frames are stepped until
 * the seat reaches the wanted state, and the results are read back from the seat, the money and
 * the objects on screen. Credits are cash divided by the denomination, so many figures below are
 * checked in both units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/recording_audio.hpp"
#include "money/number_format.hpp"
#include "rules/evaluator.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::C;

// Hands for the first deal: suits 1..4, ace 14.
const std::vector<int> kJacks{C(1, 11), C(2, 11), C(3, 3), C(4, 7), C(1, 9)};
// No pair, straight or flush, so the deal names no made hand and any message on the board must
// come from something else.
const std::vector<int> kNothing{C(1, 2), C(2, 4), C(3, 7), C(4, 9), C(1, 13)};
// The fives and nines fill the first four places; the king in the last place must stay unheld.
const std::vector<int> kTwoPair{C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)};

// Card indexes here count from 0 while the object names count from 1: First(0) is "Cards0
// Panel/Card1".
class RoundFlowTest : public test::TableFixture {
 protected:
  Card* First(int j) { return game->table.cards0[static_cast<std::size_t>(j)].Get(); }
  Card* Further(std::size_t h, int j) {
    return game->table.cards[h][static_cast<std::size_t>(j)].Get();
  }
  bool Interactable(const std::string& path) {
    const auto* button = Found(path)->GetComponent<Button>();
    return button != nullptr && button->Interactable();
  }
  // Counts both ways of starting a clip, but only on the one source, so the same clip played
  // elsewhere is not counted.
  int CountClips(const std::string& clip) {
    int n = 0;
    for (const AudioRecord& r : platform.Audio().Records()) {
      if (r.source == "audioSource" && r.clip == clip &&
          (r.call == AudioCall::PlayOneShot || r.call == AudioCall::Play))
        ++n;
    }
    return n;
  }
  // The frames between the first hand's cards turning face up, from a deal tapped now.
  std::vector<int> RevealGaps() {
    Tap("DealButton");
    std::vector<int> openedAt;
    // The cards are looked at before each step, so frame 0 is the state right after the tap. If
    // fewer than five cards open in 400 frames the loop still ends and the result is short, which
    // the caller sees by its size.
    for (int frame = 0; frame < 400 && openedAt.size() < 5; ++frame) {
      // Resumes at the first card not yet seen open, so each card is noted once; this relies on
      // cards opening from left to right. Opened at 3, 12, 21, 30 and 39, they give four gaps of
      // 9.
      for (int j = static_cast<int>(openedAt.size()); j < 5; ++j) {
        if (First(j)->open()) openedAt.push_back(frame);
      }
      driver->Step();
    }
    std::vector<int> gaps;
    for (std::size_t i = 1; i < openedAt.size(); ++i) gaps.push_back(openedAt[i] - openedAt[i - 1]);
    return gaps;
  }
};

TEST_F(RoundFlowTest, AWholeRoundDebitsRevealsHoldsDrawsAndPays) {
  // The jacks are to be held by hand: a tap on a card that auto-hold had already held would
  // release it.
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  // Seven hands at bet 5 cost 35 credits. At 5 coins a credit that is 175 coins, taking 6000
  // credits to 5965 and $300.00 to $298.25.
  Settings(7, 5);
  Start();
  EXPECT_EQ(Text("CreditText"), "CREDIT: 6000");
  EXPECT_EQ(Text("CashText"), "CASH: $300.00");

  stacked->Want(kJacks);
  Tap("DealButton");
  // The debit shows at once and is stored with the round before a card turns.
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kDealing);
  EXPECT_EQ(Text("CreditText"), "CREDIT: 5965");
  EXPECT_EQ(Text("CashText"), "CASH: $298.25");
  EXPECT_EQ(FileCash(), 30000 - 175);
  EXPECT_EQ(ReadPreference(Prefs(), kCash), 30000 - 175);
  EXPECT_FALSE(Interactable("DealButton"));
  EXPECT_FALSE(Interactable("BetButton"));

  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kHolding; }), 0);
  EXPECT_EQ(Text("DealButton/DealText"), "DRAW");
  EXPECT_TRUE(Interactable("DealButton"));
  EXPECT_FALSE(Interactable("BetButton"));
  EXPECT_TRUE(Shown("MessageBoard"));
  EXPECT_EQ(Text("MessageBoard/MessageText"), "JACKS OR BETTER");
  // Only the first hand is face up, so one made hand is counted although seven are in play.
  EXPECT_EQ(Text("Table/Table8/Result8/Result"), "1x");
  for (int j = 0; j < 5; ++j) EXPECT_TRUE(First(j)->open());
  for (std::size_t h = 1; h < 7; ++h) EXPECT_FALSE(Further(h, 0)->open());

  // Hold the jacks by tapping them.
  Tap("Cards0 Panel/Card1");
  Tap("Cards0 Panel/Card2");
  EXPECT_FALSE(Shown("MessageBoard"));
  EXPECT_NE(At("Cards0 Panel/Card1/Held"), nullptr);
  EXPECT_NE(At("Cards0 Panel/Card2/Held"), nullptr);
  EXPECT_EQ(CountClips("Sounds/card"), 2);

  // The first hand draws the third jack; the other hands draw what the seed gives.
  stacked->Want({C(3, 11), C(4, 2), C(4, 4)});
  // The three wanted cards fill the places not held, in order: the first hand becomes J J J 2 4.
  Tap("DealButton");
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kDrawing);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);

  // The six other hands draw from the seed, so the pay is worked out from the cards they ended
  // with instead of being written as a fixed number.
  int expected = 0;
  for (std::size_t h = 0; h < 7; ++h) {
    EXPECT_EQ(game->Seat().Cards()[h][0], C(1, 11));
    EXPECT_EQ(game->Seat().Cards()[h][1], C(2, 11));
    const int row = rules::CheckHand(game->Seat().Cards()[h], game->reward_type);
    // A negative row is a hand that pays nothing and must not be used as an index.
    if (row >= 0) expected += game->reward_full[static_cast<std::size_t>(row)];
    for (int j = 0; j < 5; ++j) {
      EXPECT_TRUE(game->table.cards[h][static_cast<std::size_t>(j)]->open());
      EXPECT_EQ(game->table.cards[h][static_cast<std::size_t>(j)]->Face(),
                game->Seat().Cards()[h][static_cast<std::size_t>(j)]);
    }
  }
  EXPECT_GE(expected, 15);
  EXPECT_EQ(Text("DealButton/DealText"), "DEAL");
  EXPECT_EQ(Text("Cards0 Panel/WinPanel/WinPanel"), "THREE OF A KIND");
  EXPECT_EQ(At("Cards0 Panel/Card1/Held"), nullptr);
  EXPECT_FALSE(First(0)->held());
  EXPECT_EQ(game->Money().Win(), expected);
  // The win is in credits and the cash in coins. A win of 45 credits, for example, would leave
  // 30000 - 175 + 225 = 30050.
  const std::int64_t cash = 30000 - 175 + 5 * expected;
  EXPECT_EQ(game->Money().Cash(), cash);
  EXPECT_EQ(FileCash(), cash);
  EXPECT_EQ(ReadPreference(Prefs(), kCash), cash);
  EXPECT_EQ(Text("CashText"), FormatCash(cash));
  EXPECT_EQ(Text("CreditText"), "CREDIT: " + std::to_string(5965 + expected));
  EXPECT_EQ(ReadPreference(Prefs(), kPlayCount), 1);
  // The stored total is in coins, unlike Win(), which is in credits.
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), 5 * expected);
  EXPECT_EQ(DecodeGamePlayed(ReadPreference(Prefs(), kGamePlayed), 22)[0], 1);
  EXPECT_EQ(ReadPreference(Prefs(), kLastPlayedGame), 0);
  EXPECT_TRUE(Interactable("BetButton"));
  EXPECT_TRUE(Shown("DoubleButton"));
  EXPECT_FALSE(Shown("PlusButton"));
  // The win meter counts up to the pay.
  ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  EXPECT_EQ(Text("Win/WinBG/WinText"), FormatGrouped(expected));
}

TEST_F(RoundFlowTest, RevealPacingFollowsTheSpeed) {
  struct Case {
    int speed;
    double seconds;  // between two cards
  };
  // Speed 4 runs first, so no flip from a slower case can be among the records when none is
  // expected.
  for (const Case c : {Case{4, 0.14}, Case{1, 0.35}, Case{2, 0.28}}) {
    SCOPED_TRACE(c.speed);
    Settings(3, 1, 5, c.speed);
    Start();
    const std::vector<int> gaps = RevealGaps();
    ASSERT_EQ(gaps.size(), 4u);
    // Each of the two waits ends on the first frame at or after its time.
    for (const int gap : gaps) {
      // At 60 frames a second 0.14 s is 8.4 frames, so 8 to 10 may pass, as each of two waits can
      // round up by a frame. For 0.35 s the product is 21, and the 1e-6 lowers the bound to 20.
      EXPECT_GE(gap, static_cast<int>(c.seconds * 60 - 1e-6));
      EXPECT_LE(gap, static_cast<int>(c.seconds * 60) + 2);
    }
    // Flips only below speed 4.
    EXPECT_EQ(CountClips("Sounds/flip") > 0, c.speed < 4);
  }
}

TEST_F(RoundFlowTest, NotEnoughCreditShowsTheDialogAndDebitsNothing) {
  // 50 hands at bet 5 need 250 credits; 1,249 coins at 5 a credit are 249.
  Settings(50, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kCash, std::int64_t{1249}));
  Start();
  ASSERT_EQ(game->Money().Credit(), 249);
  Tap("DealButton");
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
  EXPECT_EQ(game->Money().Credit(), 249);
  EXPECT_EQ(game->Money().Cash(), 1249);
  EXPECT_EQ(Text("CreditText"), "CREDIT: 249");
  // "#1" is the second object named BG under GameView, the first being the table's own. The dialog
  // is found by it, and its absence means that no dialog is open.
  Object* popup = engine->FindByPath("GameView/BG#1/Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Find("Title")->GetComponent<Label>()->Text(), "NOT ENOUGH CREDIT");
  EXPECT_EQ(popup->Find("Body")->GetComponent<Label>()->Text(),
            "Lower your bet amount, cash denomination, or get more coins.");
  EXPECT_EQ(popup->FindByPath("Ok/Ok")->GetComponent<Label>()->Text(), "GET COINS");
  EXPECT_EQ(popup->FindByPath("Cancel/Cancel")->GetComponent<Label>()->Text(), "CLOSE");
  for (int j = 0; j < 5; ++j) EXPECT_FALSE(First(j)->open());
  // The shortcut cannot reach the deal button under the dialog.
  Key(Key::Space);
  // A deal let through by the key would have been refused again and put a second dialog over the
  // first.
  EXPECT_EQ(engine->FindByPath("GameView/BG#2"), nullptr);
  driver->Step();
  ASSERT_TRUE(GameHarness::Tap(popup->Find("Cancel")));
  driver->Step();
  EXPECT_EQ(engine->FindByPath("GameView/BG#1"), nullptr);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kReady);
}

TEST_F(RoundFlowTest, GetCoinsAndPlusOpenTheCoinScreen) {
  Settings(50, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kCash, std::int64_t{1249}));
  Start();
  Tap("DealButton");
  Object* ok = engine->FindByPath("GameView/BG#1/Popup/Ok");
  ASSERT_NE(ok, nullptr);
  // The coin screen is built on first use, not at the start.
  EXPECT_FALSE(game->Shop().IsShopViewBuilt());
  ASSERT_TRUE(GameHarness::Tap(ok));
  driver->Step();
  EXPECT_TRUE(game->Shop().IsShopViewBuilt());
  EXPECT_TRUE(game->shopView->ActiveSelf());
  EXPECT_EQ(engine->FindByPath("GameView/BG#1"), nullptr);

  // Hidden directly but still built, so the plus button has to show the existing screen again.
  game->shopView->SetActive(false);
  Tap("PlusButton");
  EXPECT_TRUE(game->shopView->ActiveSelf());
}

// 10 hands at bet 3 are 30 credits of 25 coins, 750 coins in all; 30000 coins are 1200 credits
// before the deal and 1170 after.
TEST_F(RoundFlowTest, TheDebitIsHandsTimesBetTimesDenomination) {
  Settings(10, 3, 25);
  Start();
  ASSERT_EQ(game->Money().Credit(), 1200);
  Tap("DealButton");
  EXPECT_EQ(game->Money().Credit(), 1170);
  EXPECT_EQ(game->Money().Cash(), 30000 - 750);
}

TEST_F(RoundFlowTest, BetPressesCycleBetweenRoundsOnly) {
  Settings(7, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  // 5 -> 1 -> 2 -> 3 -> 4 -> 5, the pay table and total following.
  for (const int bet : {1, 2, 3, 4, 5}) {
    Tap("BetButton");
    EXPECT_EQ(game->Seat().Bet(), bet);
    EXPECT_EQ(Text("BetButton/Object/BetText"), std::to_string(bet));
    EXPECT_EQ(Text("Total/TotalBG/TotalText"), std::to_string(7 * bet));
    // The top row pays 250 for each credit bet, 1000 at bet 4, but jumps to 4000 at bet 5 where
    // the plain multiple would be 1250.
    EXPECT_EQ(Text("Table/Table0/Reward0"), bet == 5 ? "4000" : std::to_string(250 * bet));
    EXPECT_EQ(Text("Table/Table8/Reward8"), std::to_string(bet));
    EXPECT_EQ(ReadPreference(Prefs(), kBet), bet);
  }
  stacked->Want(kNothing);
  Tap("DealButton");
  Tap("BetButton");  // dealing
  EXPECT_EQ(game->Seat().Bet(), 5);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kHolding; }), 0);
  game->Round().OnBet();  // holding: refused even when called directly
  game->Round().OnBet5();
  game->Round().OnBet1();
  EXPECT_EQ(game->Seat().Bet(), 5);
  EXPECT_EQ(ReadPreference(Prefs(), kBet), 5);
}

TEST_F(RoundFlowTest, ABetPressAfterAWinHidesDouble) {
  Settings(3, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  stacked->Want(kJacks);
  DealAndWait();
  // Holding all five keeps the dealt jacks through the draw, so the win is certain without
  // choosing any drawn cards.
  Tap("Cards0 Panel/Card1");
  Tap("Cards0 Panel/Card2");
  Tap("Cards0 Panel/Card3");
  Tap("Cards0 Panel/Card4");
  Tap("Cards0 Panel/Card5");
  DrawAndWait();
  ASSERT_TRUE(Shown("DoubleButton"));
  Tap("BetButton");
  EXPECT_EQ(game->Seat().Bet(), 1);
  EXPECT_FALSE(Shown("DoubleButton"));
  EXPECT_TRUE(Shown("PlusButton"));
}

TEST_F(RoundFlowTest, AutoHoldHoldsOneByOneAndBlocksInput) {
  Settings(5, 5);
  Start();
  ASSERT_TRUE(game->isAutoHold);
  stacked->Want(kTwoPair);
  Tap("DealButton");
  // Stops at the first hold, which becomes frame 0 for the timing below.
  ASSERT_GE(StepUntil([this] { return First(0)->held() || First(1)->held() || First(2)->held(); }),
            0);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kDealing);
  EXPECT_EQ(Text("MessageBoard/MessageText"), "TWO PAIR");
  std::vector<int> heldAt;
  int frame = 0;
  auto heldCount = [this] {
    int n = 0;
    for (int j = 0; j < 5; ++j) n += First(j)->held() ? 1 : 0;
    return n;
  };
  heldAt.push_back(0);
  // The frame limit ends the loop if holding is never reached; the checks after it then fail
  // instead of the test hanging.
  while (game->Seat().State() != rules::RoundState::kHolding && frame < 200) {
    // Taps during the holding do nothing.
    if (frame == 3) {
      Tap("Cards0 Panel/Card5");
      // A tap runs two frames itself. At frame 3 it lies well inside the first 12-frame wait, so
      // no hold falls unseen between the two.
      frame += 2;
      EXPECT_FALSE(First(4)->held());
      EXPECT_FALSE(Interactable("DealButton"));
    } else {
      driver->Step();
      ++frame;
    }
    if (heldCount() > static_cast<int>(heldAt.size())) heldAt.push_back(frame);
  }
  const int ready = frame;
  // One entry for each card of the two pairs, the first hold included.
  ASSERT_EQ(heldAt.size(), 4u);
  for (std::size_t i = 1; i < heldAt.size(); ++i) {
    // 0.2 s is 12 frames, and a wait ending just after a frame takes one more.
    EXPECT_GE(heldAt[i] - heldAt[i - 1], 12);
    EXPECT_LE(heldAt[i] - heldAt[i - 1], 13);
  }
  // Usable 0.2 s after the last hold.
  EXPECT_GE(ready - heldAt.back(), 12);
  EXPECT_LE(ready - heldAt.back(), 13);
  EXPECT_TRUE(Interactable("DealButton"));
  EXPECT_FALSE(First(4)->held());
  // The auto-hold makes no card sound; a hold by hand does.
  EXPECT_EQ(CountClips("Sounds/card"), 0);
  EXPECT_EQ(CountClips("Sounds/hand"), 1);
}

TEST_F(RoundFlowTest, TheHoldHintShowsForTheFirstTenRounds) {
  struct Case {
    int playCount;
    bool hint;
  };
  // The stored play count decides: 10 still shows the hint and 11 is the first that does not.
  for (const Case c : {Case{0, true}, Case{10, true}, Case{11, false}}) {
    SCOPED_TRACE(c.playCount);
    EXPECT_TRUE(WritePreference(Prefs(), kPlayCount, c.playCount));
    Settings(3, 1);
    Start();
    // A made hand would put its own name on the same board and hide whether the hint was shown.
    stacked->Want(kNothing);
    DealAndWait();
    EXPECT_EQ(Shown("MessageBoard"), c.hint);
    if (c.hint) {
      EXPECT_EQ(Text("MessageBoard/MessageText"), "TAP OR SWIPE CARDS TO HOLD");
    }
  }
}

TEST_F(RoundFlowTest, HeldCardsAreMirroredOnEveryHand) {
  Settings(10, 1);
  Start();
  stacked->Want(kNothing);
  DealAndWait();
  Tap("Cards0 Panel/Card3");
  EXPECT_TRUE(First(2)->held());
  for (std::size_t h = 1; h < 10; ++h) {
    EXPECT_TRUE(Further(h, 2)->open());
    EXPECT_TRUE(Further(h, 2)->held());
    EXPECT_EQ(Further(h, 2)->Face(), C(3, 7));
    // The cards not held stay face down on the further hands until the draw.
    EXPECT_FALSE(Further(h, 1)->open());
  }
  // The second tap releases the card, and its copies on the other hands turn face down again.
  Tap("Cards0 Panel/Card3");
  EXPECT_FALSE(First(2)->held());
  EXPECT_EQ(At("Cards0 Panel/Card3/Held"), nullptr);
  for (std::size_t h = 1; h < 10; ++h) {
    EXPECT_FALSE(Further(h, 2)->open());
    EXPECT_FALSE(Further(h, 2)->held());
  }
}

TEST_F(RoundFlowTest, AStrokeAcrossTheFirstHandHoldsEachCard) {
  Settings(3, 1);
  Start();
  stacked->Want(kNothing);
  DealAndWait();
  const Vec2 from = Found("Cards0 Panel/Card1")->WorldTransform().Apply({0, 0});
  const Vec2 to = Found("Cards0 Panel/Card3")->WorldTransform().Apply({0, 0});
  engine->Pointers().Queue({PointerInput::Type::Down, 1, from, true});
  driver->Step();
  // Several of the ten moves fall on the same card, and a card must not be released again by the
  // later ones. The fifth move is halfway between Card1 and Card3, which is how Card2 is reached.
  for (int k = 1; k <= 10; ++k) {
    engine->Pointers().Queue(
        {PointerInput::Type::Move, 1, from + (to - from) * (static_cast<float>(k) / 10), true});
    driver->Step();
  }
  engine->Pointers().Queue({PointerInput::Type::Up, 1, to, true});
  driver->Step();
  EXPECT_TRUE(First(0)->held());
  EXPECT_TRUE(First(1)->held());
  EXPECT_TRUE(First(2)->held());
  EXPECT_FALSE(First(3)->held());
  EXPECT_TRUE(Further(1, 1)->open());
}

TEST_F(RoundFlowTest, IdleMessagesAt180AndEvery120Frames) {
  Settings(3, 5);
  Start();  // one frame run
  // With the frame run by Start this makes 179, one short of the first message.
  driver->Step(178);
  EXPECT_FALSE(Shown("IdleBoard"));
  const std::vector<std::string> expected{"TAP 'DEAL' TO START", "JACKS OR BETTER", "BET 5 CREDITS",
                                          "GOOD LUCK", "TAP 'DEAL' TO START"};
  // Each pass steps onto the frame where a message appears, then 119 more on which it must stay:
  // frames 180, 300, 420, 540 and 660. The fifth text is the first again, as the cycle has four.
  for (const std::string& text : expected) {
    driver->Step();
    EXPECT_TRUE(Shown("IdleBoard"));
    EXPECT_EQ(Text("IdleBoard/IdleText"), text);
    // The board widens by 20 for each character: the 9 of "GOOD LUCK" make it 320 wide.
    EXPECT_EQ(Found("IdleBoard")->Size(), (Vec2{static_cast<float>(text.size()) * 20 + 140, 70}));
    driver->Step(119);
    EXPECT_EQ(Text("IdleBoard/IdleText"), text);
  }
  // A deal hides it and stops the count; the cycle goes on from where it was.
  stacked->Want(kNothing);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  DealAndWait();
  EXPECT_FALSE(Shown("IdleBoard"));
  // Longer than the 180 frames a message first needs, so a count still running during the holds
  // would show one.
  driver->Step(300);
  EXPECT_FALSE(Shown("IdleBoard"));
}

TEST_F(RoundFlowTest, SpeedCyclesAndIsStored) {
  Settings(3, 5, 5, 4);
  Start();
  // Starting from 4, the first press wraps round to 1.
  for (const int speed : {1, 2, 3, 4}) {
    Key(Key::S);
    EXPECT_EQ(game->Round().Speed(), speed);
    EXPECT_EQ(ReadPreference(Prefs(), kSpeed), speed);
    EXPECT_EQ(Text("IdleBoard/IdleText"),
              "SPEED " + std::string(static_cast<std::size_t>(speed), '>'));
  }
}

TEST_F(RoundFlowTest, ShortcutsDoWhatTheirControlsDo) {
  Settings(3, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  Key(Key::B);
  EXPECT_EQ(game->Seat().Bet(), 1);
  Key(Key::M);
  EXPECT_EQ(game->Seat().Bet(), 5);
  EXPECT_EQ(Text("Table/Table0/Reward0"), "4000");
  EXPECT_EQ(Text("Total/TotalBG/TotalText"), "15");
  Key(Key::Digit1);  // no round: nothing to hold
  EXPECT_FALSE(First(0)->held());

  stacked->Want(kNothing);
  Key(Key::Space);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kDealing);
  Key(Key::Enter);  // refused while dealing
  Key(Key::B);
  // Had the B key got through during the deal, the bet would have wrapped from 5 to 1.
  EXPECT_EQ(game->Seat().Bet(), 5);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kHolding; }), 0);
  Key(Key::Digit2);
  Key(Key::Digit5);
  EXPECT_TRUE(First(1)->held());
  EXPECT_TRUE(First(4)->held());
  // The digit keys toggle as taps do, so the second press releases the card.
  Key(Key::Digit5);
  EXPECT_FALSE(First(4)->held());
  Key(Key::M);  // refused while holding
  EXPECT_EQ(game->Seat().Bet(), 5);
  Key(Key::Enter);
  EXPECT_EQ(game->Seat().State(), rules::RoundState::kDrawing);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
}

}  // namespace
}  // namespace cw
