/*
 * Builds dialogs, pickers, the table and the lobby directly under a bare view object, with
 * callbacks that append words to a shared event list. Taps are queued as pointer input and
 * delivered by stepping a frame, after which the list shows which actions ran and in what order.
 * The same step carries out pending destruction, so handles rather than raw pointers tell whether
 * a popup has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "ui/dialogs.hpp"
#include "ui/game_view.hpp"
#include "ui/main_view.hpp"
#include "ui/pickers.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {
namespace {

const ScreenUnits kReference{{640, 1136}, {640, 1136}, {0, 0}, 100};

// The screens are built on an engine alone: no controller, only the data and actions given.
class ScreenBuilders : public testing::Test {
 protected:
  // Must stay declared ahead of driver and view: members are initialised in order of declaration,
  // and both of those use the engine.
  Engine engine;
  FrameDriver driver{engine};
  Object* view = engine.CreateObject("View");
  std::vector<std::string> events;

  // The returned action keeps its own copy of the text but refers to the fixture, so it may
  // outlive this call but not the test.
  std::function<void()> Note(std::string what) {
    return [this, what] { events.push_back(what); };
  }
  // Press and release over the object's centre, delivered in the next frame.
  void Tap(const Object* object) {
    // Stops a failed path lookup from being dereferenced, though it leaves only this helper and
    // not the test.
    ASSERT_NE(object, nullptr);
    const Vec2 at = object->WorldTransform().Apply({0, 0});
    engine.Pointers().Queue({PointerInput::Type::Down, 0, at});
    engine.Pointers().Queue({PointerInput::Type::Up, 0, at});
    // A whole frame runs here, so a popup that the tap closes is already destroyed when Tap
    // returns.
    driver.Step();
  }
};

TEST_F(ScreenBuilders, ADialogClicksAnswersOnceAndGoesAtTheEndOfTheFrame) {
  struct Case {
    const char* button;
    const char* answer;
  };
  for (const Case& c : {Case{"Ok", "yes"}, Case{"Cancel", "no"}}) {
    SCOPED_TRACE(c.button);
    events.clear();
    Object* dimmer =
        BuildConfirm(engine, view, PopupFrameOf(kReference), "T", "B", "YES", "NO", Note("click"),
                     [this](bool yes) { events.push_back(yes ? "yes" : "no"); });
    ASSERT_EQ(dimmer, view->Child(view->ChildCount() - 1));
    // The handle turns null once the object is destroyed. The raw dimmer pointer must not be used
    // after the step.
    const ObjectHandle handle = dimmer;
    Object* pressed = dimmer->Find("Popup")->Find(c.button);
    Object* other = dimmer->Find("Popup")->Find(std::string(c.button) == "Ok" ? "Cancel" : "Ok");
    // Both buttons in one frame: only the first answers.
    const Vec2 first = pressed->WorldTransform().Apply({0, 0});
    // Both positions are read before the step, while the two buttons are sure to exist.
    const Vec2 second = other->WorldTransform().Apply({0, 0});
    engine.Pointers().Queue({PointerInput::Type::Down, 0, first});
    engine.Pointers().Queue({PointerInput::Type::Up, 0, first});
    // A second pointer id makes this a separate finger, so its press stands independently of the
    // first one in the same frame.
    engine.Pointers().Queue({PointerInput::Type::Down, 1, second});
    engine.Pointers().Queue({PointerInput::Type::Up, 1, second});
    driver.Step();
    // The click comes before the answer, and the second button adds neither a click nor an answer.
    EXPECT_EQ(events, (std::vector<std::string>{"click", c.answer}));
    EXPECT_EQ(handle.Get(), nullptr);
  }
}

TEST_F(ScreenBuilders, APickerRunsTheClickThenTheChoiceAndCloses) {
  // The choice is reported as an index into this array and not as a number of hands: Hand2 stands
  // for 7 hands and reports 2.
  constexpr int kHands[] = {3, 5, 7};
  const ObjectHandle dimmer =
      BuildHandPicker(engine, view, PopupFrameOf(kReference), kHands, Note("click"),
                      [this](std::size_t k) { events.push_back("hand " + std::to_string(k)); });
  Tap(view->FindByPath("BG/Popup/Hand2"));
  EXPECT_EQ(events, (std::vector<std::string>{"click", "hand 2"}));
  EXPECT_EQ(dimmer.Get(), nullptr);
}

TEST_F(ScreenBuilders, ADenominationTheCashCannotCoverCannotBeChosen) {
  const std::vector<DenomChoice> choices{{1, true, false}, {5, false, false}};
  const ObjectHandle dimmer = BuildDenomPicker(
      engine, view, PopupFrameOf(kReference), choices, Note("click"),
      [this](std::size_t k) { events.push_back("denom " + std::to_string(k)); }, Note("more"));
  Tap(view->FindByPath("BG/Popup/Denom1"));
  EXPECT_TRUE(events.empty());
  // The refused tap must leave the picker open, as the next tap needs it.
  ASSERT_NE(dimmer.Get(), nullptr);
  Tap(view->FindByPath("BG/Popup/MoreCoin"));
  // This button runs its own action alone, without the shared click, and still closes the picker.
  EXPECT_EQ(events, (std::vector<std::string>{"more"}));
  EXPECT_EQ(dimmer.Get(), nullptr);
}

// Gives a consistent table: credit is cash over denom in whole numbers, 123456 / 5 = 24691, and
// resultNames has one entry more than payRows, for a hand that wins nothing.
TableContent SmallTable(int hand) {
  TableContent c;
  c.title = "JACKS OR BETTER";
  c.payRows = {{"ROYAL FLUSH", {1, 0, 0, 1}, 4000}, {"TWO PAIR", {0, 1, 0, 1}, 10}};
  c.resultNames = {"ROYAL FLUSH", "TWO PAIR", "NOT A WINNING HAND"};
  c.cash = 123456;
  c.credit = 24691;
  c.denom = 5;
  c.hand = hand;
  c.bet = 5;
  return c;
}

TEST_F(ScreenBuilders, TheTableHandsBackItsWidgetsAndItsControlsRunTheirActions) {
  TableActions actions;
  actions.onDeal = Note("deal");
  actions.onBet = Note("bet");
  actions.onCard = [this](int j) { events.push_back("card " + std::to_string(j)); };
  int openings = 0;
  actions.onCardOpenEnded = [&openings] { ++openings; };
  const TableWidgets w = BuildTable(engine, view, kReference, SmallTable(3), actions);
  ASSERT_NE(w.bg.Get(), nullptr);
  EXPECT_EQ(w.bg->Parent(), view);
  std::vector<std::string> names;
  // The order matters as well as the names, because the test below reaches the bet button as index
  // 6.
  for (const Handle<TextButton>& button : w.buttons) names.push_back(button->GetObject().Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Option", "Lobby", "DealButton", "PlusButton", "DoubleButton",
                                      "HandButton", "BetButton", "DenomButton"}));
  ASSERT_EQ(w.rewardText.size(), 2u);
  EXPECT_EQ(w.rewardText[0]->Text(), "4000");
  EXPECT_EQ(w.countText.size(), 2u);
  EXPECT_EQ(w.creditText->Text(), "CREDIT: 24691");
  // Total is hands times bet: 3 x 5 = 15.
  EXPECT_EQ(w.totalText->Text(), "15");
  // Both hand lists lead with the first hand.
  ASSERT_EQ(w.cards.size(), 3u);
  // The same card object is reachable through both lists, so a change made through one shows in
  // the other.
  EXPECT_EQ(w.cards[0][2].Get(), w.cards0[2].Get());
  ASSERT_EQ(w.winPanel.size(), 3u);
  EXPECT_EQ(w.winPanel[0].Get(), w.winPanel0.Get());
  EXPECT_NE(w.winPanel[2].Get(), w.winPanel[1].Get());

  Tap(&w.dealButton->GetObject());
  Tap(&w.buttons[6]->GetObject());
  Tap(&w.cards0[3]->GetObject());
  EXPECT_EQ(events, (std::vector<std::string>{"deal", "bet", "card 3"}));
  // Every card tells the one action given when it has opened.
  w.cards0[0]->Open(5);
  w.cards[2][4]->Open(5);
  // No frame is stepped in between, so a card has to report within the Open call itself.
  EXPECT_EQ(openings, 2);
}

// Every further hand's board has its text: in full up to 10 hands, in short from 10 on.
TEST_F(ScreenBuilders, FurtherHandsHaveTextOnTheirBoards) {
  Object* container = engine.CreateObject("Cards Panel");
  const std::vector<std::string> names{"TWO PAIR", "2 PAIR", "NOT A WINNING HAND"};
  struct Case {
    int hand;
    std::size_t built;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{10, 9}, Case{25, 24}, Case{50, 49}}) {
    SCOPED_TRACE(c.hand);
    // The first hand belongs to the table, so one fewer than the count is built: 10 gives 9, and
    // both 1 and 0 give none.
    const std::vector<FurtherHand> hands = BuildFurtherHands(engine, container, c.hand, names, {});
    ASSERT_EQ(hands.size(), c.built);
    for (const FurtherHand& hand : hands) {
      EXPECT_NE(hand.board->Label(), nullptr);
      for (const Handle<Card>& card : hand.cards) EXPECT_NE(card.Get(), nullptr);
    }
    // Destruction waits for the end of the frame, so the child count holds still during this loop;
    // the step then empties the container for the next case.
    for (std::size_t i = 0; i < container->ChildCount(); ++i) container->Child(i)->Destroy();
    driver.Step();
  }
  // Without a container the result is an empty list, even though five hands were asked for.
  EXPECT_TRUE(BuildFurtherHands(engine, nullptr, 5, names, {}).empty());
}

TEST_F(ScreenBuilders, TheLobbyTilesOpenTheirVariantAndTheFlagsStartOnTheFirstTile) {
  LobbyContent content;
  content.tileSprites = {"Images/g_jacks_or_better", "Images/g_bonus_poker",
                         "Images/g_deuces_wild"};
  content.cash = 30000;
  content.onGame = [this](int g) { events.push_back("game " + std::to_string(g)); };
  content.onShop = Note("shop");
  const LobbyWidgets w = BuildLobby(engine, view, kReference, content);
  ASSERT_NE(w.gameListPanel.Get(), nullptr);
  EXPECT_EQ(w.gameListPanel->ChildCount(), 5u);  // three variants, MORE GAMES, FREE COINS
  // The content names no last or most played game, so both flags fall to the first tile.
  EXPECT_EQ(w.lastPlayedFlag->Parent(), w.gameListPanel->Child(0));
  EXPECT_EQ(w.mostPlayedFlag->Parent(), w.gameListPanel->Child(0));
  EXPECT_EQ(w.cash->Counter().Number(), 30000);
  ASSERT_NE(w.bonusText.Get(), nullptr);
  // Variant tiles come first in the panel, so the child index equals the index passed to onGame.
  Tap(w.gameListPanel->Child(2));
  Tap(view->FindByPath("BG/Safe Box/Plus"));
  EXPECT_EQ(events, (std::vector<std::string>{"game 2", "shop"}));
}

}  // namespace
}  // namespace cw::ui
