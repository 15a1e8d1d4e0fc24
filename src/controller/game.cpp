#include "controller/game.hpp"

#include <utility>

#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "controller/views.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"

namespace cw {

// The clips belong to the game from the start, like the rest of what the build supplies; the
// sources that play them come with the early start-up.
Game::Game(Engine& engine, const Platform& platform)
    : _engine(engine), _saveWatch(platform), _platform(_saveWatch.Watched()) {
  _sounds.LoadClips(_platform.audio);
  _parts = std::make_unique<GameParts>(*this);
  GameParts& parts = *_parts;
  _round = std::make_unique<RoundDirector>(
      _engine, _platform, Effects(), DialogsOf(*this),
      RoundDirector::Seat{.wallet = _wallet,
                          .table = _seat,
                          .screen = table,
                          .variant = *this,
                          .gameView = gameView,
                          .isPlaying = isPlaying,
                          .isAutoHold = isAutoHold,
                          .typeNames = TYPES,
                          .typeAchievements = TYPE_ACHIEVEMENT,
                          .games = GAMES,
                          .gamePlayedCount = gamePlayedCount},
      RoundDirector::Parts{
          .trainer = parts.trainer,
          .dealing = parts.dealing,
          .recorder = parts.recorder,
          .services = parts.services,
          .meters = [this] { return Meters(); },
          .saveMoney = [this](const std::function<void()>& also) { return SaveMoney(true, also); },
          .openShop = [this] { OpenShop(); }});
}

Game::~Game() {
  // A round still in play comes back at the next start: its seed stays unwritten till then.
  if (!_round->Left()) Dealing().KeepSecret();
}

void Game::OnFrame() {
  _sounds.Advance(_platform.audio, _engine.Time());
  // Answers that arrived since the last frame run now, so the routines waiting for them go on
  // in this same frame.
  _platform.http.Poll();
  _platform.notifications.Poll();
  _round->StepIdle();
  Rewards().TickBonusTimer();
  Trainer().Frame();
  _round->StepSave();
  // Decoded pictures of earlier frames; the routines waiting on them go on in the next frame.
  Promotion().Frame(_engine.FrameCount());
}

void Game::OnInputEnd() {
  // A failure of the input just handled, or of the last frame, is told in this frame, over the
  // screen the changes asked for so far leave in front.
  _screens.Queue([this] { ShowSaveFailure(); });
  _screens.Apply();
}

void Game::OnFixedStep() {}

void Game::PlaySound(const AudioClipPtr& clip, float volume, float delay) const {
  Effects().Play(clip, volume, delay);
}

void Game::OnKey(Key key) {
  if (isPlaying) _round->OnKey(key);
}

MoneyMeters Game::Meters() const {
  return {table.cashNumber, table.creditText, lobby.cash, Shop().CashMeter()};
}

void Game::OnPause(bool paused) {
  // Paused: the notifications are rescheduled; resumed: the cross-promotion check runs.
  // Nothing of the money or settings is saved here: SaveCash has already run where it matters.
  if (paused) {
    Notifications().SendNotifications();
    // A paused app may be ended without another frame: every write handed over is made durable.
    _saveWatch.Flush();
  } else {
    Promotion().CheckBannerOnResume();
  }
}

}  // namespace cw
