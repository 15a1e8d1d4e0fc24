#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/desktop/engine_time_clock.hpp"
#include "backends/headless/script_runner.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "services/date_time.hpp"

namespace cw::web {

// The page run by a script in the desktop headless driver's language, for the browser suite: the
// engine's frames come only from the script's commands (1/60 s each, as on the desktop), and the
// game's wall clock moves with them from `start`, so a script and seed play the same on both
// builds. The touches of a tap are the test's own, handed in by `poll` before every command.
class PageScript {
 public:
  PageScript(Engine& engine, DateTime start, std::function<void()> poll);

  IClock& Clock() { return _clock; }
  void AttachGame(Game& game) { _game = &game; }

  // One line of the script: "OK\n" and what it printed, or "ERROR " and why.
  std::string Run(std::string_view line);

  // The page's address asks for a script (?script), with its clock's start (?clock=ISO-TIME).
  static bool Asked();
  static std::optional<DateTime> AskedClock();

 private:
  EngineTimeClock _clock;
  FrameDriver _driver;
  ScriptRunner _runner;
  std::function<void()> _poll;
  Game* _game = nullptr;
};

}  // namespace cw::web
