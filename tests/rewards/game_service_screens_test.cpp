// The two game-service screens and the start-up sign-in, on the fake client.
#include "rewards/game_service_screens.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/fake_game_services.hpp"
#include "rewards/game_service_ids.hpp"

namespace cw {
namespace {

using Kind = FakeGameServices::Call::Kind;

// Reduces the client's log to the kinds of call in order, so a test can compare a whole sequence
// at once.
std::vector<Kind> Kinds(const FakeGameServices& client) {
  std::vector<Kind> kinds;
  for (const auto& call : client.Calls()) kinds.push_back(call.kind);
  return kinds;
}

// When signed in, the screen opens directly and no score is sent. Otherwise the prompt comes
// first, and only a success leads on to the score and then the screen; a cancelled prompt ends the
// sequence there.
TEST(GameServiceScreens, OpenAtOnceWhenSignedInElseAfterAPromptedSignInWithTheScoreFirst) {
  struct Case {
    GameServicesScreen screen;
    bool signedIn;
    SignInStatus answer;
    std::vector<Kind> calls;
  };
  const Case cases[] = {
      {GameServicesScreen::Leaderboards, true, SignInStatus::Success, {Kind::ShowLeaderboards}},
      {GameServicesScreen::Achievements, true, SignInStatus::Success, {Kind::ShowAchievements}},
      {GameServicesScreen::Leaderboards,
       false,
       SignInStatus::Success,
       {Kind::SignInWithPrompt, Kind::Score, Kind::ShowLeaderboards}},
      {GameServicesScreen::Achievements,
       false,
       SignInStatus::Success,
       {Kind::SignInWithPrompt, Kind::Score, Kind::ShowAchievements}},
      {GameServicesScreen::Leaderboards, false, SignInStatus::Canceled, {Kind::SignInWithPrompt}},
  };
  for (const Case& c : cases) {
    FakeGameServices client;
    client.SetSignedIn(c.signedIn);
    client.SetPromptAnswer(c.answer);
    std::int64_t winTotal = 100;
    // The total is passed as a function over a local variable, so the change made below is visible
    // if it is read late. A copy taken now would report 100.
    OpenGameServicesScreen(client, c.screen, [&winTotal] { return winTotal; });
    // The total is read when the sign-in answers, not when the screen was asked for.
    winTotal = 12345;
    client.DeliverCompletions();
    EXPECT_EQ(Kinds(client), c.calls);
    // Rows that report no score skip this loop; the comparison of the sequences already covers
    // them.
    for (const auto& call : client.CallsOf(Kind::Score)) {
      EXPECT_EQ(call.score, LeaderboardScore(12345));
      EXPECT_EQ(call.id, GameServiceIds::leaderboard_total_wins);
    }
  }
}

// Both lists are registered before any answer arrives, so registration does not depend on the
// sign-in. A cancelled silent sign-in leaves the callback uncalled and does not lead to a prompt.
TEST(GameServiceScreens, StartRegistersThenSignsInSilentlyAndTellsOnlyASuccess) {
  for (const SignInStatus answer : {SignInStatus::Success, SignInStatus::Canceled}) {
    FakeGameServices client;
    client.SetSilentAnswer(answer);
    int told = 0;
    StartGameServices(client, [&told] { ++told; });
    EXPECT_EQ(client.Leaderboards().size(), LeaderboardEntries().size());
    EXPECT_EQ(client.Achievements().size(), AchievementEntries().size());
    EXPECT_EQ(told, 0);  // the answer comes in a later frame
    client.DeliverCompletions();
    EXPECT_EQ(told, answer == SignInStatus::Success ? 1 : 0);
    EXPECT_EQ(Kinds(client), std::vector<Kind>{Kind::SignInSilently});
  }
}

}  // namespace
}  // namespace cw
