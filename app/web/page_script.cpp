/*
 * Runs one script line at a time against the page's engine and turns the outcome into a text
 * answer. The clock, the frame driver and the runner share that engine, and the runner drives its
 * frames through the driver. AttachGame has to follow construction, since the game is built with
 * this object's clock; until then a hint is refused.
 */
#include "page_script.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <sstream>
#include <utility>

#include "script_hint.hpp"

namespace cw::web {
namespace {

EM_JS(int, cw_script_asked, (),
      { return new URLSearchParams(location.search).has("script") ? 1 : 0; });

// The ?clock parameter, or an empty text; the caller frees it.
EM_JS(char*, cw_script_clock, (), {
  var clock = new URLSearchParams(location.search).get("clock") || "";
  var size = lengthBytesUTF8(clock) + 1;
  var text = _malloc(size);
  stringToUTF8(clock, text, size);
  return text;
});

}  // namespace

PageScript::PageScript(Engine& engine, DateTime start, std::function<void()> poll)
    : _clock(engine, start),
      _driver(engine, 1.0 / engine.TargetFrameRate()),
      _runner(engine, _driver,
              [](const std::string&, std::string& error) {
                // The test takes the page's own picture instead.
                error = "screenshots are taken by the browser";
                return false;
              }),
      _poll(std::move(poll)) {
  // Both callbacks capture this, so the object must stay at one address while the runner can call
  // them.
  _runner.SetClock([this](DateTime utc) { _clock.Set(utc); });
  _runner.SetHint([this](std::string& json, std::string& error) {
    if (_game == nullptr) {
      error = "hint needs a dealt hand, between DEAL and DRAW";
      return false;
    }
    return app::ScriptHint(*_game, json, error);
  });
}

std::string PageScript::Run(std::string_view line) {
  if (_poll) _poll();
  std::ostringstream out;
  const ScriptRunner::Result result = _runner.RunLine(line, out);
  // Whatever the command printed before it failed is dropped; the answer carries the error alone.
  if (!result.ok) return "ERROR " + result.error;
  return "OK\n" + out.str();
}

bool PageScript::Asked() {
  return cw_script_asked() != 0;
}

std::optional<DateTime> PageScript::AskedClock() {
  char* text = cw_script_clock();
  const std::string clock = text != nullptr ? text : "";
  // The text came from _malloc, so it is freed once copied; free accepts null.
  std::free(text);
  if (clock.empty()) return std::nullopt;
  return ParseDateTime(clock);
}

}  // namespace cw::web
