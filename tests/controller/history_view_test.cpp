#include "controller/history_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/history_figures.hpp"
#include "controller/views.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "widgets/image.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::C;

class HistoryViewTest : public test::TableFixture {
 protected:
  // A full path from the engine's root; the trailing slash lets a child's name be appended
  // directly.
  static constexpr const char* kScreen = "GameView/History/Popup/";

  // A round at `hands` hands with the pair of jacks held, auto-hold off.
  void PlayJacksRound(int hands) {
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(hands, 1);
    Start();
    stacked->Want({C(1, 11), C(2, 11), C(3, 4), C(4, 7), C(1, 9)});
    DealAndWait();
    Tap("Cards0 Panel/Card1");
    Tap("Cards0 Panel/Card2");
    DrawAndWait();
  }
  // Two rounds at 3 hands: the first with the pair of jacks held, the second with nothing held.
  void PlayTwoRounds() {
    PlayJacksRound(3);
    DealAndWait();
    DrawAndWait();
  }
  void OpenHistory() {
    Tap("Option");
    TapAt("GameView/Options/Popup/History");
  }
  // A tap on an object anywhere, by its full path.
  void TapAt(const std::string& path) {
    Object* object = engine->FindByPath(path);
    ASSERT_NE(object, nullptr) << path;
    const Vec2 at = object->WorldTransform().Apply({0, 0});
    engine->Pointers().Queue({PointerInput::Type::Down, 1, at, true});
    driver->Step();
    engine->Pointers().Queue({PointerInput::Type::Up, 1, at, true});
    driver->Step();
  }
  // Paths outside the table's safe box.
  Object* Screen(const std::string& path) const { return engine->FindByPath(kScreen + path); }
  std::string ScreenText(const std::string& path) const {
    Object* object = Screen(path);
    const Label* label = object != nullptr ? object->GetComponent<Label>() : nullptr;
    return label != nullptr ? label->Text() : "<missing " + path + ">";
  }
  bool Interactable(const std::string& path) const {
    Object* object = Screen(path);
    return object != nullptr && object->GetComponent<Button>()->Interactable();
  }
};

TEST_F(HistoryViewTest, ShowsTheNewestRoundFirstAndBrowsesBack) {
  PlayTwoRounds();
  const std::vector<RoundRecord> rounds = platform.History().ReadLast(10);
  ASSERT_EQ(rounds.size(), 2u);
  OpenHistory();
  ASSERT_NE(engine->FindByPath("GameView/History"), nullptr);
  EXPECT_EQ(ScreenText("RoundTitle"), "ROUND 2 OF THE LAST 2");
  EXPECT_EQ(ScreenText("Kept"), "KEEPS THE LAST 10 ROUNDS");
  EXPECT_EQ(ScreenText("RoundLine"), RoundLine(rounds[1]));
  EXPECT_TRUE(Interactable("Previous"));
  EXPECT_FALSE(Interactable("Next"));
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(Screen("Dealt" + std::to_string(i) + "/Held")->ActiveSelf()) << i;
  }
  EXPECT_EQ(ScreenText("ScrollView/List/Figures"), FiguresLine(ComputeSession(rounds).all));

  TapAt(std::string(kScreen) + "Previous");
  EXPECT_EQ(ScreenText("RoundTitle"), "ROUND 1 OF THE LAST 2");
  EXPECT_EQ(ScreenText("RoundLine"), RoundLine(rounds[0]));
  int won = 0;
  for (const HandTypeCount& count : rounds[0].counts) won += count.count;
  EXPECT_EQ(ScreenText("Result"), HandResult(rounds[0], rounds[0].drawn) + "\n" +
                                      std::to_string(won) + " OF 3 HANDS WON");
  const std::array<bool, 5> held{true, true, false, false, false};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Screen("Dealt" + std::to_string(i) + "/Held")->ActiveSelf(), held[i]) << i;
  }
  EXPECT_EQ(Screen("Dealt0")->GetComponent<Image>()->SpritePath(), "Images/Cards/01_11");
  EXPECT_FALSE(Interactable("Previous"));
  EXPECT_TRUE(Interactable("Next"));

  TapAt(std::string(kScreen) + "Close");
  driver->Step();
  EXPECT_EQ(engine->FindByPath("GameView/History"), nullptr);
}

TEST_F(HistoryViewTest, OpensFromTheLobbysOptionsWithNothingPlayed) {
  Start();
  // A popup opens at the frame's point for screen changes.
  ShowOptions(*game, game->mainView.Get());
  driver->Step();
  ASSERT_NE(engine->FindByPath("MainView/Options/Popup/History"), nullptr);
  // The lobby is hidden behind the table this fixture opens: its button's action, directly.
  ShowHistory(*game, game->mainView.Get());
  driver->Step();
  ASSERT_NE(engine->FindByPath("MainView/History/Popup"), nullptr);
  const auto* label =
      engine->FindByPath("MainView/History/Popup/RoundTitle")->GetComponent<Label>();
  EXPECT_EQ(label->Text(), "NO ROUNDS YET");
  EXPECT_EQ(engine->FindByPath("MainView/History/Popup/ScrollView/List/FairnessVerdict")
                ->GetComponent<Label>()
                ->Text(),
            "NO DEALS RECORDED YET");
  // No figures stand behind it.
  EXPECT_EQ(engine->FindByPath("MainView/History/Popup/ScrollView/List/Fairness"), nullptr);
}

// A damaged row in the store (cards past the deck's tables, the lowest payout) is left out of
// the screen with a log line; the rounds around it are shown and counted as before.
TEST_F(HistoryViewTest, LeavesOutADamagedRow) {
  PlayTwoRounds();
  std::vector<RoundRecord> rounds = platform.History().ReadLast(10);
  ASSERT_EQ(rounds.size(), 2u);
  RoundRecord damaged = rounds[1];
  damaged.dealt = {999, 204, 307, 114, 302};
  damaged.drawn = damaged.dealt;
  damaged.payout = INT64_MIN;
  ASSERT_TRUE(platform.History().Append(damaged).has_value());
  platform.Log().Clear();
  OpenHistory();
  EXPECT_EQ(ScreenText("RoundTitle"), "ROUND 2 OF THE LAST 2");
  EXPECT_EQ(ScreenText("RoundLine"), RoundLine(rounds[1]));
  EXPECT_EQ(ScreenText("ScrollView/List/Figures"), FiguresLine(ComputeSession(rounds).all));
  EXPECT_EQ(platform.Log().Count("is damaged"), 1u);
}

// A round of ten hands: hand 7 shows that hand's cards as the table drew them, with its result;
// the hand arrows stop at hand 1 and hand 10.
TEST_F(HistoryViewTest, EachHandOfATenHandRoundCanBeReviewed) {
  PlayJacksRound(10);
  const std::vector<rules::Hand> drawn = game->Seat().Cards();
  ASSERT_EQ(drawn.size(), 10u);
  const std::vector<RoundRecord> rounds = platform.History().ReadLast(10);
  ASSERT_EQ(rounds.size(), 1u);
  OpenHistory();
  EXPECT_EQ(ScreenText("HandTitle"), "HAND 1 OF 10");
  EXPECT_FALSE(Interactable("PreviousHand"));
  for (int step = 0; step < 6; ++step) TapAt(std::string(kScreen) + "NextHand");
  EXPECT_EQ(ScreenText("HandTitle"), "HAND 7 OF 10");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Screen("Drawn" + std::to_string(i))->GetComponent<Image>()->SpritePath(),
              Card::FaceSprite(drawn[6][i], false))
        << i;
    // The dealt row is the round's, the pair held.
    EXPECT_EQ(Screen("Dealt" + std::to_string(i) + "/Held")->ActiveSelf(), i < 2) << i;
  }
  // Hand 7 differs from hand 1 somewhere (the seeded fallback deals the rest).
  EXPECT_NE(drawn[6], drawn[0]);
  int won = 0;
  for (const HandTypeCount& count : rounds[0].counts) won += count.count;
  EXPECT_EQ(ScreenText("Result"),
            HandResult(rounds[0], drawn[6]) + "\n" + std::to_string(won) + " OF 10 HANDS WON");
  EXPECT_TRUE(Interactable("NextHand"));
  for (int step = 0; step < 3; ++step) TapAt(std::string(kScreen) + "NextHand");
  EXPECT_EQ(ScreenText("HandTitle"), "HAND 10 OF 10");
  EXPECT_FALSE(Interactable("NextHand"));
  // At the end a tap changes nothing.
  TapAt(std::string(kScreen) + "NextHand");
  EXPECT_EQ(ScreenText("HandTitle"), "HAND 10 OF 10");
  EXPECT_EQ(Screen("Drawn0")->GetComponent<Image>()->SpritePath(),
            Card::FaceSprite(drawn[9][0], false));
}

TEST(HistoryVerdict, TheFairnessCheckInPlainWords) {
  const auto audit = [](bool biased, int made, std::int64_t rounds, std::int64_t deals) {
    DealAudit a;
    rules::DeckAudit deck;
    deck.rounds = rounds;
    deck.deals = deals;
    deck.tests.resize(6);
    a.verdict.decks = {deck};
    a.verdict.biased = biased;
    a.verdict.testsMade = made;
    a.verdict.deals = deals;
    return a;
  };
  const auto firstHands = [](bool testable, double p) {
    DeckFairness check{rules::DeckKind{0, false}, {}};
    check.result.testable = testable;
    check.result.pValue = p;
    return std::vector<DeckFairness>{check};
  };
  const std::string unfair =
      "THE CARDS DEALT DO NOT LOOK LIKE A FAIRLY SHUFFLED DECK: SEE THE TEST THAT FAILS BELOW.";
  const std::string tooFew = "TOO FEW ROUNDS YET TO TELL: THE CHECK NEEDS MORE DEALS.";
  struct Case {
    std::vector<DeckFairness> checks;
    DealAudit audit;
    std::string text;
  };
  const Case cases[] = {
      {{}, {}, "NO DEALS RECORDED YET"},
      {firstHands(true, 0.5), audit(true, 6, 1200, 12000), unfair},
      {firstHands(false, 1), audit(false, 0, 2, 20), tooFew},
      {firstHands(true, 0.5), audit(false, 6, 1200, 12000),
       "NOTHING UNUSUAL: EVERY CARD OF THE LAST 1,200 ROUNDS (12,000 HANDS) FITS A FAIRLY "
       "SHUFFLED DECK."},
      {firstHands(false, 1), audit(false, 1, 2, 20),
       "NOTHING UNUSUAL: EVERY CARD OF THE LAST 2 ROUNDS (20 HANDS) FITS A FAIRLY SHUFFLED DECK "
       "IN THE 1 OF 6 TESTS IT IS ENOUGH FOR; THE OTHERS NEED MORE ROUNDS."},
      // The audit holds its tests together: one first-hand p under the level does not overrule it.
      {firstHands(true, 0.001), audit(false, 6, 1200, 12000),
       "NOTHING UNUSUAL: EVERY CARD OF THE LAST 1,200 ROUNDS (12,000 HANDS) FITS A FAIRLY "
       "SHUFFLED DECK."},
      // A store that keeps no audit: the first hands' check speaks.
      {firstHands(true, 0.001), {}, unfair},
      {firstHands(true, 0.3),
       {},
       "NOTHING UNUSUAL: THE FIRST HANDS DEALT FIT A FAIRLY SHUFFLED DECK."},
      {firstHands(false, 1), {}, tooFew},
  };
  for (const Case& c : cases) EXPECT_EQ(FairnessVerdict(c.checks, c.audit), c.text);
}

TEST(HistoryVerdict, TheCashAxisRunsFromTheLowestToTheHighest) {
  EXPECT_TRUE(CashTicks({}).empty());
  const std::vector<std::int64_t> flat{100, 100};
  const std::vector<ui::HistoryTick> one = CashTicks(flat);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].height, 0.5f);
  EXPECT_EQ(one[0].text, "$1.00");
  const std::vector<std::int64_t> session{300, 250, 400, 320};
  const std::vector<ui::HistoryTick> two = CashTicks(session);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].height, 0.0f);
  EXPECT_EQ(two[0].text, "$2.50");
  EXPECT_EQ(two[1].height, 1.0f);
  EXPECT_EQ(two[1].text, "$4.00");
}

// Heights run from 0 at the lowest cash to 1 at the highest, taken over all values, even those no
// bar shows. In the second case the range is 60 to 120, so 90 gives 30 / 60 = 0.5 although 60
// itself has no bar. `up` compares with the first cash, not the previous bar: the last 100 follows
// 120 but equals the starting 100, so it is up. Level cash gives half-height bars, and spare
// columns stay unused.
TEST(ChartBars, OneBarPerColumnFromTheLastCashOfItsRounds) {
  struct Case {
    std::vector<std::int64_t> cash;
    std::size_t columns;
    std::vector<float> heights;
    std::vector<bool> up;
  };
  const Case cases[] = {
      {{100, 50, 150, 100}, 10, {0.5f, 0, 1, 0.5f}, {true, false, true, true}},
      // Six values in three columns: the second, fourth and sixth.
      {{100, 90, 80, 120, 60, 100}, 3, {0.5f, 1, 0.6666667f}, {false, true, true}},
      {{70, 70}, 5, {0.5f, 0.5f}, {true, true}},
      {{}, 5, {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ChartBar> bars = ChartBars(c.cash, c.columns);
    // Must stop the test on a mismatch, as the loop indexes the expected vectors by the number of
    // bars.
    ASSERT_EQ(bars.size(), c.heights.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      EXPECT_NEAR(bars[i].height, c.heights[i], 1e-6) << i;
      EXPECT_EQ(bars[i].up, c.up[i]) << i;
    }
  }
}

}  // namespace
}  // namespace cw
