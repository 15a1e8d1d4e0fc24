#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/notifications.hpp"
#include "scripted_random.hpp"
#include "support/game_harness.hpp"

namespace cw::test {

// A game on the fakes, started the way the app starts it (see GameHarness), with the HTTP client
// and the files replaceable by real ones. The engine draws from a ScriptedRandom the test fills;
// past its script every draw is the low end.
class EngagementFixture : public HeadlessFakes, public GameHarness {
 public:
  // No promotion service unless a test names one in `fakes.Config()`, whatever the build's is.
  EngagementFixture()
      : HeadlessFakes(kReferenceScreen, "/nonexistent-assets"), GameHarness(platform) {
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
    HarnessStart start;
    start.services = services.get();
    auto scripted = std::make_unique<ScriptedRandom>(draws);
    random = scripted.get();
    start.random = std::move(scripted);
    start.beforeGame = beforeGame;
    if (scriptTheSchedule) {
      start.beforeFirstFrame = [this](Game& started) {
        auto own = std::make_unique<ScriptedRandom>(scheduleDraws);
        scheduleRandom = own.get();
        started.Notifications().UseRandom(std::move(own));
      };
    }
    return GameHarness::Start(std::move(start));
  }
  // The game goes before the bundle it was made on.
  void Stop() {
    GameHarness::Stop();
    services.reset();
  }

  std::vector<std::string> PlayedClips() {
    std::vector<std::string> clips;
    for (const AudioRecord& r : fakes.Audio().Records()) {
      if (r.call == AudioCall::PlayOneShot) clips.push_back(r.clip);
    }
    return clips;
  }

  HeadlessPlatform& fakes = platform;
  std::vector<int> draws;  // the random draws of the next Start, in order
  // The notification schedule's own draws from the next Start, in order; with
  // `scriptTheSchedule` off, the schedule seeds its stream from the engine's as the game does.
  std::vector<int> scheduleDraws;
  bool scriptTheSchedule = true;
  // Stands in for the fakes' picture codec at the next Start, when set; must outlive the game.
  const IImageCodec* codec = nullptr;
  IClock* clock = nullptr;  // when set, stands in for the fakes' clock from the next Start
  // Runs once the roots exist, before the game is made (the app attaches its services there).
  std::function<void(Engine&)> beforeGame;
  ScriptedRandom* random = nullptr;
  ScriptedRandom* scheduleRandom = nullptr;  // while the schedule is scripted
  std::unique_ptr<Platform> services;
};

}  // namespace cw::test
