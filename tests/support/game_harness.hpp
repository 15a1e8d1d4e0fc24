#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "backends/headless/headless_platform.hpp"
#include "backends/headless/script_runner.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/random.hpp"
#include "root_views.hpp"
#include "rules/round_dealer.hpp"
#include "widgets/label.hpp"

namespace cw::test {

// Deals every card of a round from the engine's random instead of the round's seed, so that a
// test's random (a stacked or scripted one) chooses the cards.
class EngineRandomDealer final : public rules::RoundDealer {
 public:
  EngineRandomDealer(const rules::RoundSeed& seed, Engine& engine)
      : RoundDealer(seed), _engine(engine) {}
  int Range(int minInclusive, int maxExclusive) override {
    return _engine.Random().Range(minInclusive, maxExclusive);
  }

 private:
  Engine& _engine;
};

inline void DealFromEngineRandom(Game& game, Engine& engine) {
  game.Dealing().makeDealer = [&engine](const rules::RoundSeed& seed) {
    return std::make_unique<EngineRandomDealer>(seed, engine);
  };
}

// What differs between the starts of the tests; the defaults are the app's own start on the
// headless platform.
struct HarnessStart {
  // Stands in for the platform's bundle; must outlive the game.
  const Platform* services = nullptr;
  // Installed in the engine before the game is made, so the first deal already draws from it:
  // with one, the game deals from it instead of from the rounds' seeds.
  std::unique_ptr<IRandom> random;
  // Where the rounds' seeds come from; a fixed sequence unless given.
  std::unique_ptr<ISeedSource> seeds;
  // Runs once the roots exist, before the game is made (the app attaches its services there).
  std::function<void(Engine&)> beforeGame;
  // Runs once the game is made, before the engine is told about it.
  std::function<void(Game&)> beforeAttach;
  // Runs once the game is attached, before its first frame.
  std::function<void(Game&)> beforeFirstFrame;
  // False stops before the first frame, so the main start-up has not run yet.
  bool firstFrame = true;
};

// The fakes, held in a base of their own so that they are made before the game and outlive it.
struct HeadlessFakes {
  explicit HeadlessFakes(const ScreenMetrics& screen = kReferenceScreen, std::string assetDir = {})
      : platform(screen, std::move(assetDir)) {}
  HeadlessPlatform platform;
};

// One game as the app starts it: the app's four roots, the controller made and attached to the
// engine (its early start-up), then the first frame (its main start-up). Frames are 1/60 s of
// engine time; the wall clock moves only when a test moves it. The stores are the platform's,
// which outlives every start, so a second Start() is the next launch on the same device.
class GameHarness {
 public:
  explicit GameHarness(HeadlessPlatform& platform) : _platform(platform) {}
  ~GameHarness() { Stop(); }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  Game& Start(HarnessStart start = {}) {
    Stop();
    engine = std::make_unique<Engine>();
    const bool dealFromRandom = start.random != nullptr;
    if (start.random) engine->SetRandom(std::move(start.random));
    engine->SetSeeds(start.seeds ? std::move(start.seeds)
                                 : std::make_unique<SequenceSeedSource>(0x5eed));
    app::CreateRootViews(*engine, app::RootViewSize(_platform.Screen()));
    if (start.beforeGame) start.beforeGame(*engine);
    game = std::make_unique<Game>(*engine, start.services ? *start.services : _platform.Services());
    if (dealFromRandom) DealFromEngineRandom(*game, *engine);
    if (start.beforeAttach) start.beforeAttach(*game);
    engine->SetListener(game.get());
    if (start.beforeFirstFrame) start.beforeFirstFrame(*game);
    driver = std::make_unique<FrameDriver>(*engine);
    if (start.firstFrame) driver->Step();
    return *game;
  }
  // The game's routines end before the game does, as when the app closes.
  void Stop() {
    if (engine) {
      engine->StopAllRoutines();
      engine->SetListener(nullptr);
    }
    driver.reset();
    game.reset();
    engine.reset();
  }

  void Step(int frames = 1) { driver->Step(frames); }
  void StepSeconds(double seconds) { driver->StepSeconds(seconds); }

  Object* Find(std::string_view path) const { return engine->FindByPath(path); }
  // The text of the label at `path`, or a text saying why there is none.
  std::string TextAt(std::string_view path) const {
    const Object* object = Find(path);
    if (object == nullptr) return "<missing " + std::string(path) + ">";
    const auto* label = object->GetComponent<Label>();
    return label == nullptr ? "<no label at " + std::string(path) + ">" : label->Text();
  }

  // A tap on the object's centre, as the script driver makes it (see TapAt); false (and a failed
  // expectation) when there is no object.
  bool Tap(const Object* object) {
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return false;
    TapAt(engine->Pointers(), TapPoint(*object), [this] { driver->Step(); });
    return true;
  }
  bool Tap(std::string_view path) {
    const Object* object = Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr && Tap(object);
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<Game> game;
  std::unique_ptr<FrameDriver> driver;

 private:
  HeadlessPlatform& _platform;
};

}  // namespace cw::test
