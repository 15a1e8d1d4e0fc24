// The pace of a round as the player sets it: a tap shows the deal or the draw at once, and the win
// counts up with the credit, ending with it or at a tap on the money.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "money/number_format.hpp"
#include "support/stacked_hands.hpp"
#include "support/table_fixture.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::C;
using Hand = rules::Hand;
using rules::RoundState;

using test::kDealt;
using test::kNothing;
using test::kRoyal;
using test::kTwoPair;

class RoundPaceTest : public test::TableFixture {
 protected:
  void Deal() {
    test::StackDeal(*stacked);
    DealAndWait();
  }
  void StackDraw(const std::vector<Hand>& hands) { test::StackDraw(*stacked, hands); }
  bool DealLive() const {
    const Object* deal = At("DealButton");
    return deal != nullptr && deal->GetComponent<Button>()->Interactable() &&
           game->Seat().State() == RoundState::kReady;
  }
  // The figure a meter's text ends in ("CREDIT: 5,990" and "1,580" alike).
  std::int64_t Figure(const std::string& path) const {
    std::int64_t value = 0;
    for (const char c : Text(path)) {
      if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
  }
  std::int64_t ShownWin() const { return Figure("Win/WinBG/WinText"); }
  std::int64_t ShownCredit() const { return Figure("CreditText"); }
  bool CatcherShown() const {
    const Object* catcher = engine->FindByPath("GameView/BG/SkipCatcher");
    return catcher != nullptr && catcher->ActiveInHierarchy();
  }
  // Every card of the first `hands` hands face up and still.
  bool AllShown(std::size_t hands) const {
    for (std::size_t h = 0; h < hands && h < game->table.cards.size(); ++h) {
      for (const Handle<Card>& card : game->table.cards[h]) {
        if (!card->open() || card->IsOpening()) return false;
      }
    }
    return true;
  }
};

// From the frame DEAL comes back to the end of the count, the WIN meter shows what the CREDIT
// line has risen by since the draw, and both end on the round's pay.
TEST_F(RoundPaceTest, TheWinMeterShowsTheCreditsRiseFromWhenDealComesBack) {
  struct Case {
    const char* what;
    std::vector<Hand> hands;
    std::int64_t win;
  };
  const std::vector<Case> cases{
      {"one two pair", {kTwoPair, kNothing, kNothing, kNothing, kNothing}, 10},
      {"five two pairs", {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair}, 50},
      {"a royal and two pair", {kNothing, kRoyal, kTwoPair, kNothing, kNothing}, 4010},
  };
  Settings(5, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deal();
    const std::int64_t before = game->Money().Credit();
    StackDraw(c.hands);
    Tap("DealButton");
    ASSERT_GE(StepUntil([this] { return DealLive(); }), 0);
    ASSERT_EQ(game->Money().Win(), c.win);
    int frames = 0;
    do {
      ASSERT_EQ(ShownWin(), ShownCredit() - before) << "after " << frames << " frames";
      driver->Step();
    } while (game->table.winNumber->Counter().IsCounting() && ++frames < 2000);
    EXPECT_EQ(ShownWin(), c.win);
    EXPECT_EQ(ShownCredit(), game->Money().Credit());
    EXPECT_EQ(ShownCredit(), before + c.win);
  }
}

// A tap on the WIN box, on the CREDIT line or on the CASH line ends a count at once, with the
// money it counts and its coin shower.
TEST_F(RoundPaceTest, ATapOnTheMoneyEndsTheCountAtOnce) {
  for (const char* meter : {"Win", "CreditText", "CashText"}) {
    SCOPED_TRACE(meter);
    Settings(3, 5);
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Start();
    Deal();
    StackDraw({kRoyal, kNothing, kNothing});
    Tap("DealButton");
    ASSERT_GE(StepUntil([this] { return DealLive(); }), 0);
    ASSERT_TRUE(game->table.winNumber->Counter().IsCounting());
    ASSERT_LT(ShownWin(), 4000);
    Tap(meter);
    EXPECT_FALSE(game->table.winNumber->Counter().IsCounting());
    EXPECT_EQ(Text("Win/WinBG/WinText"), "4,000");
    EXPECT_EQ(ShownCredit(), game->Money().Credit());
    EXPECT_EQ(Text("CashText"), FormatComposite(kCashFormat, game->Money().Cash(), 2));
    EXPECT_FALSE(game->Sounds().audioSource->Loop());
    EXPECT_TRUE(DealLive());
  }
}

// A tap anywhere on the table while the deal or the draw is revealed shows all of it at once, at
// every speed: the first hand at the deal, every hand at the draw.
TEST_F(RoundPaceTest, ATapShowsTheDealAndTheDrawAtOnceAtEverySpeed) {
  for (const int speed : {1, 2, 3, 4}) {
    SCOPED_TRACE(speed);
    Settings(10, 5, 5, speed);
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Start();
    test::StackDeal(*stacked);
    Tap("DealButton");
    ASSERT_EQ(game->Seat().State(), RoundState::kDealing);
    ASSERT_FALSE(AllShown(1));
    ASSERT_TRUE(CatcherShown());
    // DEAL is where the finger lands; the catcher over the table takes the tap.
    Tap("DealButton");
    EXPECT_EQ(game->Seat().State(), RoundState::kHolding);
    EXPECT_TRUE(AllShown(1));
    for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(game->table.cards0[p]->Face(), kDealt[p]) << p;
    EXPECT_FALSE(CatcherShown());
    // The draw, tapped on a further hand.
    Tap("DealButton");
    ASSERT_EQ(game->Seat().State(), RoundState::kDrawing);
    ASSERT_FALSE(AllShown(10));
    Tap("Cards Panel/Hand5");
    EXPECT_EQ(game->Seat().State(), RoundState::kReady);
    EXPECT_TRUE(AllShown(10));
    EXPECT_FALSE(CatcherShown());
  }
}

}  // namespace
}  // namespace cw
