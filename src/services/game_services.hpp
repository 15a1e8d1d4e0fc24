#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace cw {

// How a sign-in ended. Callers normally only tell Success apart from the rest.
enum class SignInStatus {
  Success,
  // The player answered the sign-in question with no.
  Canceled,
  // A silent sign-in found no earlier sign-in to resume.
  NotSignedIn,
  // The client could not sign in at all (no store, no screen to ask on, offline).
  Failed,
};

// A leaderboard or an achievement the game has configured: its identifier and the name shown on
// the client's own screens.
struct GameServiceEntry {
  std::string id;
  std::string name;
};

using SignInCompletion = std::function<void(SignInStatus)>;
// true when the report was taken.
using ReportCompletion = std::function<void(bool)>;

// The device's game-services client: sign-in, leaderboard scores, achievement progress and the
// client's own screens. Every completion runs on the main thread during a later frame, never
// inside the call that asked for it; each one runs exactly once. An empty completion is allowed.
class IGameServices {
 public:
  virtual ~IGameServices() = default;

  // The leaderboards and achievements of the game, in the order the screens list them. Reports
  // to identifiers not registered here fail. Called once at start-up; a later call replaces it.
  virtual void Register(std::span<const GameServiceEntry> leaderboards,
                        std::span<const GameServiceEntry> achievements) = 0;

  // Resumes an earlier sign-in without showing anything.
  virtual void SignInSilently(SignInCompletion onDone) = 0;
  // Signs in, asking the player when that is needed; succeeds at once when already signed in.
  virtual void SignInWithPrompt(SignInCompletion onDone) = 0;
  // The answer of this moment: true from the frame on which a successful sign-in's completion
  // runs.
  virtual bool IsSignedIn() const = 0;
  // The signed-in player's display name; empty when nobody is signed in.
  virtual std::string PlayerName() const = 0;

  // Submits a score; the leaderboard keeps the player's best. Fails when signed out.
  virtual void ReportScore(std::int64_t score, std::string_view leaderboardId,
                           ReportCompletion onDone) = 0;
  // Progress of an achievement in percent (0 to 100, clamped); 100 unlocks it. Progress never
  // goes down and repeated reports are taken. Fails when signed out.
  virtual void ReportProgress(std::string_view achievementId, double percent,
                              ReportCompletion onDone) = 0;

  // The client's own screens, drawn over the game until the player closes them. False (and
  // nothing shown) when signed out or when the client has no screen to draw on.
  [[nodiscard]] virtual bool ShowLeaderboards() = 0;
  [[nodiscard]] virtual bool ShowAchievements() = 0;
};

std::string_view SignInStatusName(SignInStatus status);

}  // namespace cw
