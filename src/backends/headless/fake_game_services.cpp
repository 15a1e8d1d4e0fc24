/*
 * Each request is logged with the sign-in state at that moment, and its answer waits in a
 * completion queue instead of calling back at once. The two sign-ins share one path and the two
 * reports another, while the Show calls return the current state directly. A successful sign-in
 * takes effect when its completion runs, so a report made before that delivery still counts as
 * signed out.
 */
#include "backends/headless/fake_game_services.hpp"

#include <utility>

namespace cw {

std::vector<FakeGameServices::Call> FakeGameServices::CallsOf(Call::Kind kind) const {
  std::vector<Call> found;
  for (const Call& call : _calls) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

void FakeGameServices::Register(std::span<const GameServiceEntry> leaderboards,
                                std::span<const GameServiceEntry> achievements) {
  _leaderboards.assign(leaderboards.begin(), leaderboards.end());
  _achievements.assign(achievements.begin(), achievements.end());
}

void FakeGameServices::SignIn(Call::Kind kind, SignInStatus status, SignInCompletion onDone) {
  _calls.push_back({kind, {}, 0, 0, _signedIn});
  // A player already signed in gets Success, whatever answer the test has set.
  if (_signedIn) status = SignInStatus::Success;
  _completions.Post(0, [this, status, onDone = std::move(onDone)] {
    // The state changes before the callback runs, so a score reported from inside onDone already
    // counts as signed in. Another status leaves the state as it was.
    if (status == SignInStatus::Success) _signedIn = true;
    if (onDone) onDone(status);
  });
}

void FakeGameServices::SignInSilently(SignInCompletion onDone) {
  SignIn(Call::Kind::SignInSilently, _silentAnswer, std::move(onDone));
}

void FakeGameServices::SignInWithPrompt(SignInCompletion onDone) {
  SignIn(Call::Kind::SignInWithPrompt, _promptAnswer, std::move(onDone));
}

void FakeGameServices::Answer(bool taken, ReportCompletion onDone) {
  _completions.Post(0, [taken, onDone = std::move(onDone)] {
    if (onDone) onDone(taken);
  });
}

void FakeGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                   ReportCompletion onDone) {
  _calls.push_back({Call::Kind::Score, std::string(leaderboardId), score, 0, _signedIn});
  // The answer is fixed here, at the call: a sign-in delivered or a report result changed before
  // delivery does not alter it.
  Answer(_signedIn && _reportResult, std::move(onDone));
}

void FakeGameServices::ReportProgress(std::string_view achievementId, double percent,
                                      ReportCompletion onDone) {
  _calls.push_back({Call::Kind::Progress, std::string(achievementId), 0, percent, _signedIn});
  Answer(_signedIn && _reportResult, std::move(onDone));
}

bool FakeGameServices::ShowLeaderboards() {
  _calls.push_back({Call::Kind::ShowLeaderboards, {}, 0, 0, _signedIn});
  return _signedIn;
}

bool FakeGameServices::ShowAchievements() {
  _calls.push_back({Call::Kind::ShowAchievements, {}, 0, 0, _signedIn});
  return _signedIn;
}

}  // namespace cw
