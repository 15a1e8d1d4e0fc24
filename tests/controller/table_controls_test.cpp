#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/table_controls.hpp"
#include "controller/views.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::C;

// The options' controls of play, opened over the table as a player opens them.
class TableControlsTest : public test::TableFixture {
 protected:
  static constexpr const char* kOptions = "GameView/Options/Popup/";

  Object* Option(const std::string& path) const { return engine->FindByPath(kOptions + path); }
  void OpenOptions() {
    Tap("Option");
    ASSERT_NE(Option("Title"), nullptr);
  }
  void TapOption(const std::string& path) { ASSERT_TRUE(GameHarness::Tap(kOptions + path)); }
  void CloseOptions() {
    TapOption("Close");
    driver->Step();
  }
  std::string OptionText(const std::string& path) const {
    Object* object = Option(path);
    return object == nullptr ? "<missing>" : object->GetComponent<Label>()->Text();
  }

  // Bet 2 on 5 hands, two pair dealt and every card held: a win, so DOUBLE? shows.
  void WinARound() {
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(5, 2);
    Start();
    stacked->Want({C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)});
    DealAndWait();
    for (int j = 1; j <= 5; ++j) Tap("Cards0 Panel/Card" + std::to_string(j));
    DrawAndWait();
    ASSERT_TRUE(Shown("DoubleButton"));
  }

  // What the bet controls leave behind.
  struct BetState {
    int bet;
    int stored;
    bool doubleShown;
    bool plusShown;
    std::string betText;
    std::string total;
    bool operator==(const BetState&) const = default;
  };
  BetState Bets() {
    return {game->Seat().Bet(),  ReadPreference(Prefs(), kBet),    Shown("DoubleButton"),
            Shown("PlusButton"), Text("BetButton/Object/BetText"), Text("Total/TotalBG/TotalText")};
  }

  // Every face showing on the table comes from the deck asked for: clubs and diamonds of the
  // four-colour deck have their own sprites.
  void ExpectFaces(bool fourColour) {
    int open = 0;
    int ownFaces = 0;
    for (const auto& hand : game->table.cards) {
      for (const Handle<Card>& handle : hand) {
        const Card* card = handle.Get();
        ASSERT_NE(card, nullptr);
        if (!card->open()) continue;
        ++open;
        const std::string sprite = card->GetObject().GetComponent<Image>()->SpritePath();
        EXPECT_EQ(sprite, Card::FaceSprite(card->Face(), false, fourColour)) << card->Face();
        if (sprite.rfind(Card::kFourColourFaces, 0) == 0) ++ownFaces;
      }
    }
    EXPECT_GT(open, 0);
    // The first hand alone holds a club and a diamond.
    if (fourColour) {
      EXPECT_GE(ownFaces, 2);
    } else {
      EXPECT_EQ(ownFaces, 0);
    }
  }
};

TEST(DoubleCaption, NamesTheStakeGroupedAsTheWinMeter) {
  EXPECT_EQ(DoubleCaption(395), "DOUBLE 395?");
  EXPECT_EQ(DoubleCaption(1580), "DOUBLE 1,580?");
  EXPECT_EQ(DoubleCaption(1073741823), "DOUBLE 1,073,741,823?");
}

TEST_F(TableControlsTest, SpeedInTheOptionsStepsAndStoresTheSpeedAsTheKeyDoes) {
  Settings(7, 5, 5, 3);
  Start();
  // The S key first, for what a step does.
  Key(cw::Key::S);
  ASSERT_EQ(game->Round().Speed(), 4);
  ASSERT_EQ(ReadPreference(Prefs(), kSpeed), 4);
  ASSERT_EQ(game->table.idleBoard->Label()->Text(), "SPEED >>>>");

  OpenOptions();
  EXPECT_EQ(OptionText("Speed/SpeedButton/SpeedText"), "4");
  TapOption("Speed/SpeedButton");
  EXPECT_EQ(game->Round().Speed(), 1);
  EXPECT_EQ(ReadPreference(Prefs(), kSpeed), 1);
  EXPECT_EQ(OptionText("Speed/SpeedButton/SpeedText"), "1");
  EXPECT_EQ(game->table.idleBoard->Label()->Text(), "SPEED >");
  TapOption("Speed/SpeedButton");
  EXPECT_EQ(OptionText("Speed/SpeedButton/SpeedText"), "2");
  CloseOptions();

  // The next launch plays and shows the stored speed; so do the lobby's options.
  Start();
  EXPECT_EQ(game->Round().Speed(), 2);
  Tap("Lobby");
  ASSERT_GE(StepUntil([this] { return game->mainView->ActiveSelf(); }), 0);
  ASSERT_TRUE(GameHarness::Tap("MainView/BG/Safe Box/Option"));
  const std::string lobby = "MainView/Options/Popup/";
  ASSERT_NE(engine->FindByPath(lobby + "Speed/SpeedButton/SpeedText"), nullptr);
  EXPECT_EQ(
      engine->FindByPath(lobby + "Speed/SpeedButton/SpeedText")->GetComponent<Label>()->Text(),
      "2");
  ASSERT_TRUE(GameHarness::Tap(lobby + "Speed/SpeedButton"));
  EXPECT_EQ(game->Round().Speed(), 3);
  EXPECT_EQ(ReadPreference(Prefs(), kSpeed), 3);
}

TEST_F(TableControlsTest, BetMaxDoesWhatTheMKeyDoes) {
  // Between rounds, after a win: the key on one launch, the button on the next.
  WinARound();
  Key(cw::Key::M);
  const BetState byKey = Bets();
  EXPECT_EQ(byKey, (BetState{5, 5, false, true, "5", "25"}));

  WinARound();
  OpenOptions();
  Object* betMax = Option("BetMax");
  ASSERT_NE(betMax, nullptr);
  EXPECT_TRUE(betMax->GetComponent<Button>()->Interactable());
  EXPECT_EQ(OptionText("BetMax/BetMax"), "BET MAX");
  TapOption("BetMax");
  EXPECT_EQ(Bets(), byKey);
}

TEST_F(TableControlsTest, BetMaxIsInertWhereTheMKeyIs) {
  Settings(5, 2);
  Start();
  // Mid-round the key changes nothing, and neither may the button.
  DealAndWait();
  Key(cw::Key::M);
  EXPECT_EQ(game->Seat().Bet(), 2);
  ShowOptions(*game, game->gameView.Get());
  driver->Step();
  Object* betMax = Option("BetMax");
  ASSERT_NE(betMax, nullptr);
  EXPECT_FALSE(betMax->GetComponent<Button>()->Interactable());
  EXPECT_EQ(betMax->GetComponent<Image>()->SpritePath(), "Images/bt_gray");
  static_cast<void>(GameHarness::Tap(std::string(kOptions) + "BetMax"));
  EXPECT_EQ(game->Seat().Bet(), 2);
  EXPECT_EQ(ReadPreference(Prefs(), kBet), 2);

  // Over the lobby there is no table to bet at.
  ShowOptions(*game, game->mainView.Get());
  driver->Step();
  EXPECT_NE(engine->FindByPath("MainView/Options/Popup/Speed"), nullptr);
  EXPECT_EQ(engine->FindByPath("MainView/Options/Popup/BetMax"), nullptr);
}

TEST_F(TableControlsTest, TheFourColourDeckIsStoredRestoredAndRedrawsTheOpenTable) {
  Settings(50, 1, 1);
  Start();
  // A club, a diamond, a spade, a heart and a club, all held into every hand.
  stacked->Want({C(3, 14), C(4, 13), C(1, 12), C(2, 11), C(3, 10)});
  DealAndWait();
  DrawAndWait();
  ExpectFaces(false);

  OpenOptions();
  Toggle* box = Option("FourColour/FourColourButton")->GetComponent<Toggle>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsOn());
  EXPECT_FALSE(Prefs().HasKey("isFourColour"));  // opening stores nothing
  TapOption("FourColour/FourColourButton");
  EXPECT_TRUE(game->isFourColour);
  EXPECT_EQ(Prefs().GetString("isFourColour", ""), "True");
  // At once, under the popup, on all fifty hands.
  ExpectFaces(true);
  EXPECT_EQ(game->table.cards0[0]->GetObject().GetComponent<Image>()->SpritePath(),
            "Images/Cards4/03_14");
  EXPECT_EQ(game->table.cards0[2]->GetObject().GetComponent<Image>()->SpritePath(),
            "Images/Cards/01_12");
  TapOption("FourColour/FourColourButton");
  EXPECT_EQ(Prefs().GetString("isFourColour", ""), "False");
  ExpectFaces(false);
  TapOption("FourColour/FourColourButton");
  CloseOptions();

  // The next launch starts with it, and a rebuilt grid of hands deals from it too.
  Start();
  EXPECT_TRUE(game->isFourColour);
  OpenOptions();
  EXPECT_TRUE(Option("FourColour/FourColourButton")->GetComponent<Toggle>()->IsOn());
  CloseOptions();
  Tap("HandButton");
  ASSERT_TRUE(GameHarness::Tap("GameView/BG#1/Popup/Hand3"));  // 10 hands
  driver->Step();
  ASSERT_EQ(game->table.cards.size(), 10u);
  stacked->Want({C(4, 14), C(3, 13), C(1, 12), C(2, 11), C(4, 10)});
  DealAndWait();
  DrawAndWait();
  ExpectFaces(true);
}

// The HISTORY screen draws its cards from the deck the table plays with.
TEST_F(TableControlsTest, TheHistoryShowsTheFourColourFaces) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsFourColour, true));
  Settings(3, 1);
  Start();
  stacked->Want({C(3, 11), C(4, 11), C(1, 4), C(2, 7), C(3, 9)});
  DealAndWait();
  DrawAndWait();
  OpenOptions();
  TapOption("History");
  const std::string screen = "GameView/History/Popup/";
  ASSERT_NE(engine->FindByPath(screen + "Dealt0"), nullptr);
  const char* expected[] = {"Images/Cards4/03_11", "Images/Cards4/04_11", "Images/Cards/01_04",
                            "Images/Cards/02_07", "Images/Cards4/03_09"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(engine->FindByPath(screen + "Dealt" + std::to_string(i))
                  ->GetComponent<Image>()
                  ->SpritePath(),
              expected[i])
        << i;
  }
}

TEST_F(TableControlsTest, TheTrainerControlsAreInThePanelAndTheSwitchIsStored) {
  Start();
  OpenOptions();
  EXPECT_FALSE(Option("Trainer/TrainerButton")->GetComponent<Toggle>()->IsOn());
  EXPECT_EQ(OptionText("Trainer"), "TRAINER");
  ASSERT_NE(Option("TrainerStats"), nullptr);
  EXPECT_EQ(OptionText("TrainerStats/TrainerStats"), "TRAINER STATS");
  TapOption("Trainer/TrainerButton");
  EXPECT_EQ(Prefs().GetString("isTrainer", ""), "True");
  CloseOptions();
  OpenOptions();
  EXPECT_TRUE(Option("Trainer/TrainerButton")->GetComponent<Toggle>()->IsOn());
}

}  // namespace
}  // namespace cw
