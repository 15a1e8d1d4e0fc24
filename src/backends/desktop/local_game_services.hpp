#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "backends/desktop/game_services_store.hpp"
#include "engine/completion_queue.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "services/game_services.hpp"
#include "services/log.hpp"

namespace cw {

class Engine;

// The desktop's stand-in for a device's game-services client. It remembers, in its store in the
// data folder, whether the player agreed to sign in, the best score per leaderboard and each
// achievement's progress. It draws its sign-in question and its two screens on a root of its
// own, "GameServicesView", brought to the front of the game's roots whenever it shows something.
//
// Completions are queued and run by a component on that root, during the Update pass of the
// next frame (so never inside the call that asked). Without Attach there is no root: prompts and
// screens fail, and completions wait until a scene is attached.
//
// The silent sign-in succeeds only after the player once answered SIGN IN (remembered across
// runs). A prompted sign-in asks, in one dialog, every time the player is not signed in: NOT NOW
// is remembered as "not signed in" (the silent sign-in keeps failing), but a later tap on a
// button that needs a sign-in asks again, since it is the player asking.
class LocalGameServices final : public IGameServices {
 public:
  static constexpr const char* kViewName = "GameServicesView";

  LocalGameServices(std::filesystem::path dataFolder, ILog& log, std::string playerName = "Player");
  ~LocalGameServices() override;
  LocalGameServices(const LocalGameServices&) = delete;
  LocalGameServices& operator=(const LocalGameServices&) = delete;

  // Makes the client's root in this scene (the world's size `winSize`). The engine may go first;
  // the client then behaves as if never attached.
  void Attach(Engine& engine, Vec2 winSize);
  // The screen was resized or turned: what opens from now on covers the new one.
  void Resize(Vec2 winSize);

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

  // Runs the completions posted before `frame`; the root's component calls it every frame.
  void DeliverPostedBefore(std::int64_t frame) { _completions.RunPostedBefore(frame); }
  std::size_t PendingCompletions() const { return _completions.Pending(); }
  // The root, or null when not attached (or its scene is gone).
  Object* View() const { return _view.Get(); }
  GameServicesStore& Store() { return _store; }

 private:
  std::int64_t Frame() const;
  void Post(std::function<void()> action);
  void PostSignIn(SignInStatus status, std::vector<SignInCompletion> waiting);
  void Answered(bool accepted);
  bool IsRegistered(const std::vector<GameServiceEntry>& entries, std::string_view id,
                    std::string_view kind);
  // The open screen of that name under the root, or null.
  Object* OpenScreen(std::string_view name) const;

  GameServicesStore _store;
  ILog& _log;
  std::string _playerName;
  ObjectHandle _view;
  Vec2 _winSize;
  std::vector<GameServiceEntry> _leaderboards;
  std::vector<GameServiceEntry> _achievements;
  bool _signedIn = false;
  ObjectHandle _dialog;
  std::vector<SignInCompletion> _waitingForAnswer;
  CompletionQueue _completions;
  std::set<std::string, std::less<>> _warned;
};

}  // namespace cw
