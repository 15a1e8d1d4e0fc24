#include "controller/game.hpp"

namespace cw {

Game::Game(Engine& engine, const Platform& platform) : _engine(engine), _platform(platform) {}

Game::~Game() = default;

void Game::OnCreate() {
  // Layout first: every screen built from here on reads these units.
  ComputeLayoutUnits();
  _engine.SetTargetFrameRate(60);
  // 200 fixed steps a second, on which the money counters count.
  _engine.SetFixedStep(0.005);
  EstimateBannerHeight();
}

void Game::OnStart() {}

void Game::OnFrame() {}

void Game::OnFixedStep() {}

void Game::OnPause(bool /*paused*/) {}

}  // namespace cw
