#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "backends/headless/script_runner.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "scripted_random.hpp"

namespace cw::test {

// A game on the fakes, started the way the app starts it (the four roots, then the game attached,
// then the first frame), with the HTTP client and the files replaceable by real ones. The engine
// draws from a ScriptedRandom the test fills; past its script every draw is the low end.
class EngagementFixture {
 public:
  // No promotion service unless a test names one in `fakes.Config()`, whatever the build's is.
  EngagementFixture() : fakes(kReferenceScreen, "/nonexistent-assets") {
    fakes.Config().promotionHost.clear();
  }
  ~EngagementFixture() { Stop(); }

  // `http`, `files` and `client`, when given, stand in for the fakes' and must outlive the game.
  Game& Start(IHttp* http = nullptr, IFiles* files = nullptr, IGameServices* client = nullptr) {
    Stop();
    services = std::make_unique<Platform>(Platform{
        fakes.Preferences(), files != nullptr ? *files : fakes.Files(),
        clock != nullptr ? *clock : fakes.Clock(), fakes.Audio(), fakes.Log(), fakes.Screen(),
        client != nullptr ? *client : fakes.GameServices(), fakes.AdClient(), fakes.Consent(),
        fakes.VideoAds(), fakes.Notifications(), http != nullptr ? *http : fakes.Http(),
        codec != nullptr ? *codec : fakes.ImageCodec(), fakes.LinkOpener(), fakes.History(),
        fakes.Services().config});
    engine = std::make_unique<Engine>();
    auto scripted = std::make_unique<ScriptedRandom>(draws);
    random = scripted.get();
    engine->SetRandom(std::move(scripted));
    for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"}) {
      engine->CreateObject(name)->SetSize({640, 1136});
    }
    if (beforeGame) beforeGame(*engine);
    game = std::make_unique<Game>(*engine, *services);
    engine->SetListener(game.get());
    driver = std::make_unique<FrameDriver>(*engine);
    driver->Step();
    return *game;
  }
  void Stop() {
    if (engine) {
      engine->StopAllRoutines();
      engine->SetListener(nullptr);
    }
    driver.reset();
    game.reset();
    engine.reset();
    services.reset();
  }

  bool Tap(const std::string& path) {
    std::ostringstream out;
    ScriptRunner runner(*engine, *driver, nullptr);
    return runner.RunLine("tap " + path, out).ok;
  }
  std::vector<std::string> PlayedClips() {
    std::vector<std::string> clips;
    for (const AudioRecord& r : fakes.Audio().Records()) {
      if (r.call == AudioCall::PlayOneShot) clips.push_back(r.clip);
    }
    return clips;
  }

  HeadlessPlatform fakes;
  std::vector<int> draws;  // the random draws of the next Start, in order
  // Stands in for the fakes' picture codec at the next Start, when set; must outlive the game.
  const IImageCodec* codec = nullptr;
  IClock* clock = nullptr;  // when set, stands in for the fakes' clock from the next Start
  // Runs once the roots exist, before the game is made (the app attaches its services there).
  std::function<void(Engine&)> beforeGame;
  ScriptedRandom* random = nullptr;
  std::unique_ptr<Platform> services;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Game> game;
  std::unique_ptr<FrameDriver> driver;
};

}  // namespace cw::test
