#include "backends/desktop/local_game_services.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backends/desktop/game_services_screens.hpp"
#include "engine/component.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace cw {
namespace {

// Runs the client's waiting completions once per frame, in the Update pass.
class CompletionPump final : public Component {
 public:
  explicit CompletionPump(LocalGameServices& owner) : _services(owner) {}
  void Update(float) override { _services.DeliverPostedBefore(GetEngine().FrameCount()); }

 private:
  LocalGameServices& _services;
};

}  // namespace

LocalGameServices::LocalGameServices(std::filesystem::path dataFolder, ILog& log,
                                     std::string playerName)
    : _store(std::move(dataFolder)), _log(log), _playerName(std::move(playerName)) {
  // Both messages can appear in one start: a damaged file may be moved aside and the new one still
  // fail to open.
  if (!_store.MovedAsidePath().empty()) {
    _log.Warning("game services: a damaged store was moved to " + _store.MovedAsidePath().string() +
                 "; starting afresh");
  }
  if (!_store.IsOpen()) {
    _log.Error("game services: no store (" + _store.LastError() + "); sign-in is unavailable");
  }
}

LocalGameServices::~LocalGameServices() {
  // The root's component and buttons refer to this client: they get no more calls from now on.
  if (Object* view = _view.Get()) view->Destroy();
}

void LocalGameServices::Resize(Vec2 winSize) {
  _winSize = winSize;
  if (Object* view = _view.Get()) view->SetSize(winSize);
}

void LocalGameServices::Attach(Engine& engine, Vec2 winSize) {
  // Attaching again replaces the root, so a single pump drains the queue. The queue belongs to the
  // client and not to the root, so completions already posted survive the change.
  if (Object* old = _view.Get()) old->Destroy();
  _winSize = winSize;
  Object* view = engine.CreateObject(kViewName);
  view->SetSize(winSize);
  view->AddComponent<CompletionPump>(*this);
  _view = view;
}

std::int64_t LocalGameServices::Frame() const {
  const Object* view = _view.Get();
  // With no root the stamp is 0, so such a completion is due as soon as a scene is attached and
  // its frame count is above 0.
  return view != nullptr ? view->GetEngine().FrameCount() : 0;
}

void LocalGameServices::Post(std::function<void()> action) {
  _completions.Post(Frame(), std::move(action));
}

void LocalGameServices::Register(std::span<const GameServiceEntry> leaderboards,
                                 std::span<const GameServiceEntry> achievements) {
  // Each call replaces both lists. The ids already warned about are kept, so a repeated report to
  // one of them is still refused without a new log line.
  _leaderboards.assign(leaderboards.begin(), leaderboards.end());
  _achievements.assign(achievements.begin(), achievements.end());
}

void LocalGameServices::PostSignIn(SignInStatus status, std::vector<SignInCompletion> waiting) {
  // The whole list travels in one posted action, so everyone waiting on the same question hears
  // the answer in the same frame, in the order they asked. The flag is set before the loop, so a
  // completion can report a score or open a screen right away.
  Post([this, status, waiting = std::move(waiting)] {
    // Signed in from the frame the answer arrives, as a device's client reports it.
    if (status == SignInStatus::Success) _signedIn = true;
    for (const SignInCompletion& done : waiting) {
      if (done) done(status);
    }
  });
}

void LocalGameServices::SignInSilently(SignInCompletion onDone) {
  SignInStatus status = SignInStatus::NotSignedIn;
  // The session flag comes first: once signed in, the player stays so even if the store is lost
  // later. A declined answer and no answer both end as NotSignedIn, and no dialog is opened here.
  if (_signedIn) {
    status = SignInStatus::Success;
  } else if (!_store.IsOpen()) {
    status = SignInStatus::Failed;
  } else if (_store.Answer() == SignInAnswer::Accepted) {
    status = SignInStatus::Success;
  }
  PostSignIn(status, {std::move(onDone)});
}

void LocalGameServices::SignInWithPrompt(SignInCompletion onDone) {
  // A stored acceptance counts even before the flag is set, so a request made between the answer
  // and its delivery does not bring the question up again.
  if (_signedIn || (_store.IsOpen() && _store.Answer() == SignInAnswer::Accepted)) {
    PostSignIn(SignInStatus::Success, {std::move(onDone)});
    return;
  }
  Object* view = _view.Get();
  if (!_store.IsOpen() || view == nullptr) {
    PostSignIn(SignInStatus::Failed, {std::move(onDone)});
    return;
  }
  // A second request while the question is open waits for the same answer.
  _waitingForAnswer.push_back(std::move(onDone));
  if (_dialog.Alive()) return;
  _dialog = BuildSignInDialog(view, _winSize, [this](bool accepted) { Answered(accepted); });
  view->SetAsLastSibling();
}

void LocalGameServices::Answered(bool accepted) {
  // An answer that could not be written still decides this session. Only later lookups of the
  // stored answer miss it.
  if (!_store.SetAnswer(accepted ? SignInAnswer::Accepted : SignInAnswer::Declined)) {
    _log.Warning("game services: the sign-in answer was not stored: " + _store.LastError());
  }
  std::vector<SignInCompletion> waiting;
  // The swap leaves the member empty, so requests made after this answer gather for the next
  // question and are not completed twice.
  waiting.swap(_waitingForAnswer);
  PostSignIn(accepted ? SignInStatus::Success : SignInStatus::Canceled, std::move(waiting));
}

bool LocalGameServices::IsRegistered(const std::vector<GameServiceEntry>& entries,
                                     std::string_view id, std::string_view kind) {
  const bool known = std::any_of(entries.begin(), entries.end(),
                                 [id](const GameServiceEntry& entry) { return entry.id == id; });
  // The insertion succeeds only the first time an id is seen, which limits the log to one line per
  // id. The set is shared by both kinds, so an id refused as a leaderboard is not logged again as
  // an achievement.
  if (!known && _warned.emplace(id).second) {
    std::string message = "game services: report to an unknown ";
    message.append(kind).append(" \"").append(id).append("\" refused");
    _log.Warning(message);
  }
  return known;
}

void LocalGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                    ReportCompletion onDone) {
  bool taken = false;
  // The sign-in check stands first, so a report made while signed out is refused without marking
  // the id as warned about. The completion gets false for that, for an unknown id and for a failed
  // write alike.
  if (_signedIn && IsRegistered(_leaderboards, leaderboardId, "leaderboard")) {
    taken = _store.SubmitScore(leaderboardId, score);
  }
  Post([taken, onDone = std::move(onDone)] {
    if (onDone) onDone(taken);
  });
}

void LocalGameServices::ReportProgress(std::string_view achievementId, double percent,
                                       ReportCompletion onDone) {
  bool taken = false;
  // NaN has to be refused before the clamp, which would pass it through because its comparisons
  // are all false. Other values are brought into range: 130 is stored as 100 and -5 as 0.
  if (_signedIn && !std::isnan(percent) &&
      IsRegistered(_achievements, achievementId, "achievement")) {
    taken = _store.SubmitProgress(achievementId, std::clamp(percent, 0.0, 100.0));
  }
  Post([taken, onDone = std::move(onDone)] {
    if (onDone) onDone(taken);
  });
}

Object* LocalGameServices::OpenScreen(std::string_view name) const {
  const Object* view = _view.Get();
  if (view == nullptr) return nullptr;
  for (std::size_t i = 0; i < view->ChildCount(); ++i) {
    Object* child = view->Child(i);
    // A screen being closed can still be among the children. Counting it as open would raise a
    // vanishing screen instead of building a new one.
    if (child->Name() == name && !child->IsBeingDestroyed()) return child;
  }
  return nullptr;
}

bool LocalGameServices::ShowLeaderboards() {
  Object* view = _view.Get();
  if (!_signedIn || view == nullptr) return false;
  view->SetAsLastSibling();
  // An open screen is only raised, not refilled: its lines show the scores read when it was built.
  if (Object* open = OpenScreen("LeaderboardScreen")) {
    open->SetAsLastSibling();
    return true;
  }
  std::vector<LeaderboardLine> lines;
  lines.reserve(_leaderboards.size());
  for (const GameServiceEntry& entry : _leaderboards) {
    // The optional is passed on as it is, so a board without a score stays distinct from a best
    // score of 0.
    lines.push_back({entry.name, _store.BestScore(entry.id)});
  }
  BuildLeaderboardScreen(view, _winSize, _playerName, lines);
  return true;
}

bool LocalGameServices::ShowAchievements() {
  Object* view = _view.Get();
  if (!_signedIn || view == nullptr) return false;
  view->SetAsLastSibling();
  // As with the leaderboards, progress reported while this screen is open shows only after it is
  // closed and opened again.
  if (Object* open = OpenScreen("AchievementsScreen")) {
    open->SetAsLastSibling();
    return true;
  }
  std::vector<AchievementLine> lines;
  lines.reserve(_achievements.size());
  for (const GameServiceEntry& entry : _achievements) {
    lines.push_back({entry.name, _store.Progress(entry.id)});
  }
  BuildAchievementsScreen(view, _winSize, _playerName, lines);
  return true;
}

}  // namespace cw
