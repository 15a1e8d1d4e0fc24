// The controller's side of the game services and the rating prompt, on the fake client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement_fixture.hpp"
#include "settings/preference_keys.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

using Kind = FakeGameServices::Call::Kind;

// The game is not started on construction, so each test can first set the client's answers and the
// stored preferences, then call Start().
class GameServicesTest : public ::testing::Test, public test::EngagementFixture {
 protected:
  FakeGameServices& Client() { return fakes.GameServices(); }
  // The calls in the order the client received them. Tests compare the whole list, so an extra or
  // reordered call fails as surely as a missing one.
  std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const auto& call : Client().Calls()) kinds.push_back(call.kind);
    return kinds;
  }
};

// The silent answer is set before Start() because the start-up itself makes the sign-in call.
TEST_F(GameServicesTest, StartUpRegistersEveryEntryAndSignsInSilently) {
  Client().SetSilentAnswer(SignInStatus::Success);
  Start();
  ASSERT_EQ(Client().Leaderboards().size(), 1u);
  EXPECT_EQ(Client().Leaderboards()[0].id, GameServiceIds::leaderboard_total_wins);
  ASSERT_EQ(Client().Achievements().size(), 15u);
  // Registration order is part of the check: the hand achievements take positions 0 to 10 and the
  // game counts follow at 11 to 14, which makes the 15 above.
  for (std::size_t i = 0; i < 11; ++i)
    EXPECT_EQ(Client().Achievements()[i].id, game->Services().HandAchievements()[i]) << i;
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(Client().Achievements()[11 + i].id, game->Services().GameCountAchievements()[i]) << i;
  // The loops only show that two lists agree with each other; these two lines pin positions in
  // them to named ids.
  EXPECT_EQ(game->Services().HandAchievements()[8], GameServiceIds::achievement_flush);
  EXPECT_EQ(game->Services().GameCountAchievements()[3], GameServiceIds::achievement_20_games);
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::SignInSilently});

  // The fake holds its answer until DeliverCompletions(), so the preference must still be absent
  // here and appear only once the completion has run.
  EXPECT_FALSE(fakes.Preferences().HasKey(kAuthenticated.name));
  Client().DeliverCompletions();
  EXPECT_EQ(fakes.Preferences().GetString(kAuthenticated.name, ""), "True");
}

// A refusal leaves the key absent; it is not written as "False".
TEST_F(GameServicesTest, FailedSilentSignInStoresNothing) {
  Client().SetSilentAnswer(SignInStatus::NotSignedIn);
  Start();
  Client().DeliverCompletions();
  EXPECT_FALSE(fakes.Preferences().HasKey(kAuthenticated.name));
  EXPECT_FALSE(Client().IsSignedIn());
}

// The member pointer lets one test body drive either button, paired with the screen call that
// button must end in.
struct ScreenCase {
  const char* name;
  void (ServicesMenu::*open)();
  Kind screen;
};
class GameServicesScreens : public GameServicesTest,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(GameServicesScreens, SignedInShowsTheScreenAtOnce) {
  Start();
  Client().SetSignedIn(true);
  // Drops the silent sign-in recorded during Start(), which would otherwise head the list compared
  // below.
  Client().ClearCalls();
  (game->Services().*GetParam().open)();
  EXPECT_EQ(Kinds(), std::vector<Kind>{GetParam().screen});
  EXPECT_EQ(PlayedClips().back(), "Sounds/button");
}

TEST_P(GameServicesScreens, SignedOutPromptsThenReportsTheScoreThenShows) {
  EXPECT_TRUE(fakes.Preferences().SetLong(kWinTotal.name, 123456));
  Start();
  Client().ClearCalls();
  (game->Services().*GetParam().open)();
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::SignInWithPrompt});
  Client().DeliverCompletions();
  // One delivery runs the rest of the chain: the sign-in's completion reports the score first and
  // then opens the screen that was asked for.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::SignInWithPrompt, Kind::Score, GetParam().screen}));
  const auto scores = Client().CallsOf(Kind::Score);
  // The stored total of 123456 is reported times 10,000.
  EXPECT_EQ(scores[0].score, 1'234'560'000);
  EXPECT_EQ(scores[0].id, GameServiceIds::leaderboard_total_wins);
}

TEST_P(GameServicesScreens, RefusedSignInShowsNothing) {
  Start();
  Client().SetPromptAnswer(SignInStatus::Canceled);
  Client().ClearCalls();
  (game->Services().*GetParam().open)();
  Client().DeliverCompletions();
  EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::SignInWithPrompt});
}

// The last argument names each instance after its case; gtest needs these names unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, GameServicesScreens,
                         ::testing::Values(ScreenCase{"leaderboard", &ServicesMenu::OnLeaderBoard,
                                                      Kind::ShowLeaderboards},
                                           ScreenCase{"achievements", &ServicesMenu::OnAchievement,
                                                      Kind::ShowAchievements}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LeaderboardScore, CountsMillionthsAndHoldsAtTheEnds) {
  EXPECT_EQ(LeaderboardScore(0), 0);
  EXPECT_EQ(LeaderboardScore(-25), -250'000);
  // The largest total that still fits: times 10,000 it lies 5,807 below INT64_MAX, so one more
  // would overflow and is held at the maximum instead.
  EXPECT_EQ(LeaderboardScore(922'337'203'685'477), 9'223'372'036'854'770'000);
  EXPECT_EQ(LeaderboardScore(922'337'203'685'478), INT64_MAX);
  EXPECT_EQ(LeaderboardScore(INT64_MIN / 100), INT64_MIN);
}

TEST_F(GameServicesTest, RatingPromptConditions) {
  struct Case {
    const char* name;
    int draw;
    bool isReview;
    int playCount;
    bool shows;
  };
  // The prompt needs a draw below 5, no earlier rating and more than 30 rounds; the failing rows
  // each sit at a limit or break one condition.
  const Case cases[] = {
      {"every condition met", 4, false, 31, true},       {"lowest draw", 0, false, 500, true},
      {"draw 5 misses the chance", 5, false, 31, false}, {"already rated", 0, true, 31, false},
      {"30 rounds is not enough", 0, false, 30, false},  {"no rounds", 0, false, 0, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    random->Push(c.draw);
    random->calls.clear();
    game->isReview = c.isReview;
    EXPECT_TRUE(fakes.Preferences().SetInt(kPlayCount.name, c.playCount));
    EXPECT_EQ(game->Services().RollReviewAlert(), c.shows);
    // The draw is taken even when another condition already rules the prompt out, so each case
    // uses up exactly the value it pushed and leaves none for the next.
    EXPECT_EQ(random->calls, (std::vector<std::pair<int, int>>{{0, 100}}));
  }
}

TEST_F(GameServicesTest, RatingPromptRateNowAndLater) {
  Start();
  Object* lobby = engine->Find("MainView");
  const std::size_t before = lobby->ChildCount();  // the lobby's own screen
  game->Services().ShowReviewAlert(false, lobby);
  EXPECT_EQ(lobby->ChildCount(), before);

  game->Services().ShowReviewAlert(true, lobby);
  driver->Step();
  Object* title = engine->FindByPath("MainView/BG#1/Popup/Title");
  Object* body = engine->FindByPath("MainView/BG#1/Popup/Body");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(title->GetComponent<Label>()->Text(), "Enjoying Video Poker?");
  EXPECT_EQ(body->GetComponent<Label>()->Text(),
            "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>");
  EXPECT_EQ(engine->FindByPath("MainView/BG#1/Popup/Ok/Ok")->GetComponent<Label>()->Text(),
            "RATE NOW");
  EXPECT_EQ(engine->FindByPath("MainView/BG#1/Popup/Cancel/Cancel")->GetComponent<Label>()->Text(),
            "LATER");
  ASSERT_TRUE(Tap("MainView/BG#1/Popup/Cancel"));
  driver->Step();
  // LATER leaves the rating flag unset, so RollReviewAlert() can still choose to prompt another
  // time.
  EXPECT_FALSE(game->isReview);
  EXPECT_TRUE(fakes.LinkOpener().Calls().empty());

  game->Services().ShowReviewAlert(true, lobby);
  driver->Step();
  ASSERT_TRUE(Tap("MainView/BG#1/Popup/Ok"));
  // No frame is stepped after the tap: the flag, its stored copy and the store link all have to be
  // done within the tap itself.
  EXPECT_TRUE(game->isReview);
  EXPECT_EQ(fakes.Preferences().GetString(kIsReview.name, ""), "True");
  EXPECT_EQ(fakes.LinkOpener().Opened(),
            std::vector<std::string>{"market://details?id=com.hollowfen.cardwright"});
}

}  // namespace
}  // namespace cw
