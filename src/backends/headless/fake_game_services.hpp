#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/completion_queue.hpp"
#include "services/game_services.hpp"

namespace cw {

// A game-services client for tests: signed in or not as the test sets, every call recorded in
// order, and completions held until the test delivers them (as a later frame would).
class FakeGameServices final : public IGameServices {
 public:
  struct Call {
    enum class Kind {
      SignInSilently,
      SignInWithPrompt,
      Score,
      Progress,
      ShowLeaderboards,
      ShowAchievements
    };
    Kind kind;
    std::string id;          // leaderboard or achievement
    std::int64_t score = 0;  // Score
    double percent = 0;      // Progress
    bool signedIn = false;   // the client's state when the call was made
  };

  void SetSignedIn(bool signedIn) { _signedIn = signedIn; }
  // What the next sign-ins answer (success signs the player in when it is delivered).
  void SetSilentAnswer(SignInStatus status) { _silentAnswer = status; }
  void SetPromptAnswer(SignInStatus status) { _promptAnswer = status; }
  // What reports answer while signed in (signed out, they always answer false).
  void SetReportResult(bool taken) { _reportResult = taken; }
  void SetPlayerName(std::string name) { _playerName = std::move(name); }

  // Runs every completion waiting so far; those they post wait for the next call.
  std::size_t DeliverCompletions() {
    return _completions.RunPostedBefore(CompletionQueue::kEveryFrame);
  }
  std::size_t PendingCompletions() const { return _completions.Pending(); }

  const std::vector<Call>& Calls() const { return _calls; }
  std::vector<Call> CallsOf(Call::Kind kind) const;
  void ClearCalls() { _calls.clear(); }
  const std::vector<GameServiceEntry>& Leaderboards() const { return _leaderboards; }
  const std::vector<GameServiceEntry>& Achievements() const { return _achievements; }

  void Register(std::span<const GameServiceEntry> leaderboards,
                std::span<const GameServiceEntry> achievements) override;
  void SignInSilently(SignInCompletion onDone) override;
  void SignInWithPrompt(SignInCompletion onDone) override;
  bool IsSignedIn() const override { return _signedIn; }
  std::string PlayerName() const override { return _signedIn ? _playerName : std::string(); }
  void ReportScore(std::int64_t score, std::string_view leaderboardId,
                   ReportCompletion onDone) override;
  void ReportProgress(std::string_view achievementId, double percent,
                      ReportCompletion onDone) override;
  [[nodiscard]] bool ShowLeaderboards() override;
  [[nodiscard]] bool ShowAchievements() override;

 private:
  void SignIn(Call::Kind kind, SignInStatus status, SignInCompletion onDone);
  void Answer(bool taken, ReportCompletion onDone);

  bool _signedIn = false;
  SignInStatus _silentAnswer = SignInStatus::NotSignedIn;
  SignInStatus _promptAnswer = SignInStatus::Success;
  bool _reportResult = true;
  std::string _playerName = "Tester";
  std::vector<Call> _calls;
  std::vector<GameServiceEntry> _leaderboards;
  std::vector<GameServiceEntry> _achievements;
  CompletionQueue _completions;
};

}  // namespace cw
