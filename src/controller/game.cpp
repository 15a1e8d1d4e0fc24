#include "controller/game.hpp"

namespace cw {

Game::Game(Engine& engine, const Platform& platform) : _engine(engine), _platform(platform) {}

Game::~Game() = default;

void Game::OnCreate() {}

void Game::OnStart() {}

void Game::OnFrame() {}

void Game::OnFixedStep() {}

void Game::OnPause(bool /*paused*/) {}

}  // namespace cw
