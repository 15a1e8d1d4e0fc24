#include <gtest/gtest.h>

#include <string>

#include "rewards/scripted_random.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "support/started_game.hpp"

namespace cw {
namespace {

using test::StartedGame;

constexpr const char* kList = "MainView/BG/Safe Box/ScrollView/GameListPanel";
constexpr const char* kLast = "LastPlayed";
constexpr const char* kMost = "MostPlayed";

// A game started the way the app starts it: the lobby first, no table.
class NavigationTest : public ::testing::Test {
 protected:
  Object* Tile(int g) const { return s.Find(std::string(kList) + "/Game" + std::to_string(g)); }
  // The flag ("LastPlayed" or "MostPlayed") on whichever tile it sits.
  Object* Flag(const std::string& name) const {
    for (int g = 0; g < rules::GAMES; ++g) {
      if (Object* flag = Tile(g)->Find(name)) return flag;
    }
    return nullptr;
  }
  // The tile a flag sits on, or -1 while it is hidden.
  int FlagTile(const std::string& name) const {
    const Object* flag = Flag(name);
    if (flag == nullptr) return -2;
    if (!flag->ActiveSelf()) return -1;
    for (int g = 0; g < rules::GAMES; ++g) {
      if (Tile(g) == flag->Parent()) return g;
    }
    return -2;
  }
  // The next launch on the same device.
  void Restart() { s.Start(); }

  StartedGame s;
};

TEST_F(NavigationTest, TheSameVariantIsReusedAndAnotherReplacesIt) {
  Game& g = s.Start();
  EXPECT_TRUE(s.Find("MainView")->ActiveSelf());
  EXPECT_FALSE(g.isPlaying);
  EXPECT_EQ(s.Find("GameView")->ChildCount(), 0u);

  g.OnGame(8);
  s.Step();
  EXPECT_FALSE(s.Find("MainView")->ActiveSelf());
  EXPECT_TRUE(g.isPlaying);
  EXPECT_EQ(s.TextAt("GameView/BG/Safe Box/GameTitle"), "DOUBLE DEUCES WILD");
  Object* table = g.table.bg.Get();
  // A label changed on the table is still there when the same variant opens again.
  g.table.betText->SetText("X");
  s.Tap("GameView/BG/Safe Box/Lobby");
  EXPECT_FALSE(g.isPlaying);
  EXPECT_TRUE(s.Find("MainView")->ActiveSelf());
  g.OnGame(8);
  s.Step();
  EXPECT_EQ(g.table.bg.Get(), table);
  EXPECT_EQ(g.table.betText->Text(), "X");

  g.OnGame(3);
  s.Step();  // the old table goes at the end of this frame
  ASSERT_EQ(s.Find("GameView")->ChildCount(), 1u);
  EXPECT_NE(g.table.bg.Get(), table);
  EXPECT_EQ(s.TextAt("GameView/BG/Safe Box/GameTitle"), "DEUCES WILD");
  EXPECT_EQ(g.Seat().Variant(), 3);
  EXPECT_EQ(g.Seat().State(), rules::RoundState::kReady);
}

TEST_F(NavigationTest, MoreGamesSavesShowsTheLobbyAndDropsTheCoverOnceNoAdIsReady) {
  // The fakes answer no ad request by themselves: no ad is ready, so the lobby shows at once.
  Game& g = s.Start();
  g.OnGame(0);
  s.Step();
  g.GainCoins(12345 - g.Money().Cash());
  s.Tap("GameView/BG/Safe Box/Lobby");
  EXPECT_TRUE(s.Find("MainView")->ActiveSelf());
  s.Step();
  EXPECT_EQ(s.Find("GameView")->ChildCount(), 1u);  // the cover is gone, the table stays
  EXPECT_EQ(s.platform.Preferences().GetLong("Cash", 0), 12345);
}

TEST_F(NavigationTest, TheFlagsFollowTheLastDealAndTheMostRounds) {
  Game& g = s.Start();
  // A fresh install: no round yet, no deal yet.
  EXPECT_EQ(FlagTile(kLast), -1);
  EXPECT_EQ(FlagTile(kMost), -1);

  g.OnGame(5);
  s.Step();
  // One whole round on variant 5.
  s.Tap("GameView/BG/Safe Box/DealButton");
  s.StepSeconds(3);
  ASSERT_EQ(g.Seat().State(), rules::RoundState::kHolding);
  s.Tap("GameView/BG/Safe Box/DealButton");
  s.StepSeconds(3);
  ASSERT_EQ(g.Seat().State(), rules::RoundState::kReady);
  s.Tap("GameView/BG/Safe Box/Lobby");
  EXPECT_EQ(FlagTile(kLast), 5);
  EXPECT_EQ(FlagTile(kMost), 5);
  // The flag keeps its place on the tile.
  EXPECT_EQ(Flag(kLast)->LocalPosition().x, 2);
  EXPECT_EQ(Flag(kLast)->LocalPosition().y, -85);

  // Equal counts on 3 and 7: the lower variant.
  g.gamePlayedCount[7] = 4;
  g.gamePlayedCount[3] = 4;
  g.gamePlayedCount[2] = 1;
  g.OnGame(5);
  s.Step();
  s.Tap("GameView/BG/Safe Box/Lobby");
  EXPECT_EQ(FlagTile(kMost), 3);
}

TEST_F(NavigationTest, TheLobbyIsBuiltWithTheFlagsOfTheStore) {
  EXPECT_TRUE(s.platform.Preferences().SetInt("LastPlayedGame", 5));
  EXPECT_TRUE(s.platform.Preferences().SetString("GamePlayed", "0|0|0|2|0|0|0|2"));
  s.Start();
  EXPECT_EQ(FlagTile(kLast), 5);
  EXPECT_EQ(FlagTile(kMost), 3);
  // On the same tile both overlap and MOST PLAYED, attached later, draws over LAST PLAYED.
  EXPECT_TRUE(s.platform.Preferences().SetInt("LastPlayedGame", 3));
  Restart();
  ASSERT_EQ(FlagTile(kLast), 3);
  ASSERT_EQ(FlagTile(kMost), 3);
  EXPECT_GT(Flag(kMost)->SiblingIndex(), Flag(kLast)->SiblingIndex());
}

TEST_F(NavigationTest, ReturningToTheLobbyRollsTheBannerAndTheRatingPrompt) {
  struct Case {
    const char* name;
    int openCount;  // before this start
    int playCount;
    std::vector<int> draws;
    std::vector<std::pair<int, int>> ranges;  // what OnLobby drew
    bool prompt;
  };
  const Case cases[] = {
      {"first starts: no banner draw; a low draw asks", 0, 31, {4}, {{0, 100}}, true},
      {"too few rounds", 0, 30, {0}, {{0, 100}}, false},
      {"draw above 4", 0, 31, {5}, {{0, 100}}, false},
      {"after ten starts the banner is drawn first", 10, 31, {50, 4}, {{0, 100}, {0, 100}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(s.platform.Preferences().SetInt(kOpenCount.name, c.openCount));
    EXPECT_TRUE(s.platform.Preferences().SetInt(kPlayCount.name, c.playCount));
    Game& g = s.Start();
    g.OnGame(0);
    s.Step();
    auto random = std::make_unique<ScriptedRandom>(c.draws);
    ScriptedRandom* draws = random.get();
    s.engine->SetRandom(std::move(random));
    g.OnLobby();
    s.Step();
    EXPECT_EQ(draws->calls, c.ranges);
    const Object* title = s.Find("MainView/BG#1/Popup/Title");
    ASSERT_EQ(title != nullptr, c.prompt);
    if (title != nullptr) {
      EXPECT_EQ(title->GetComponent<Label>()->Text(), "Enjoying Video Poker?");
    }
  }
}

}  // namespace
}  // namespace cw
