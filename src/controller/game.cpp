#include "controller/game.hpp"

#include <utility>

#include "rewards/picture_worker.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"

namespace cw {

// The clips belong to the game from the start, like the rest of what the build supplies; the
// sources that play them come with the early start-up.
Game::Game(Engine& engine, const Platform& platform)
    : promotion(*this, platform.config.promotionHost),
      _engine(engine),
      _saveWatch(platform),
      _platform(_saveWatch.Watched()) {
  sounds.LoadClips(_platform.audio);
}

Game::~Game() {
  adScripts.ReleaseAds();
  // No pick follows a round once the game ends: the last round's seed is written down.
  dealing.Reveal();
}

void Game::OnFrame() {
  sounds.Advance(_platform.audio, _engine.Time());
  // Answers that arrived since the last frame run now, so the routines waiting for them go on
  // in this same frame.
  _platform.http.Poll();
  _platform.notifications.Poll();
  StepIdle();
  rewards.TickBonusTimer();
  trainer.Frame();
  // Decoded pictures of earlier frames; the routines waiting on them go on in the next frame.
  if (promotion.pictureWorker) promotion.pictureWorker->Deliver(_engine.FrameCount());
}

void Game::OnInputEnd() {
  // A failure of the input just handled, or of the last frame, is told in this frame, over the
  // screen the changes asked for so far leave in front.
  _screens.Queue([this] { ShowSaveFailure(); });
  _screens.Apply();
}

void Game::OnFixedStep() {}

MoneyMeters Game::Meters() const {
  return {table.cashNumber, table.creditText, cashNumber_main,
          coinScreen.IsShopViewBuilt() ? cashNumber_shop : Handle<Number>{}};
}

void Game::OnPause(bool paused) {
  // Paused: the notifications are rescheduled; resumed: the cross-promotion check runs.
  // Nothing of the money or settings is saved here: SaveCash has already run where it matters.
  if (paused) {
    SendNotifications();
    // A paused app may be ended without another frame: every write handed over is made durable.
    _saveWatch.Flush();
  } else {
    promotion.CheckBannerOnResume();
  }
}

}  // namespace cw
