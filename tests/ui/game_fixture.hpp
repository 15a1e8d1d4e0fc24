#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "backends/headless/script_runner.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"

namespace cw::test {

// A controller on fakes after its early start-up, with the effects source and the clips the
// widgets play, stepped at 60 frames a second. The engine is not told about the controller, so
// no later start-up step runs: each test builds only what it looks at.
struct GameFixture {
  explicit GameFixture(const ScreenMetrics& screen = kReferenceScreen)
      : platform(screen), game(engine, platform.Services()) {
    game.OnCreate();
    game.sounds.audioSource = &platform.Audio().CreateSource("Effects");
    game.sounds.buttonSound = platform.Audio().LoadClip("Sounds/button");
    game.sounds.popupSound = platform.Audio().LoadClip("Sounds/popup");
  }

  Vec2 WorldCentre(const Object* object) const { return object->WorldTransform().Apply({0, 0}); }

  // A tap on the object's centre, as the script driver makes it (see TapAt).
  void Tap(const Object* object) {
    ASSERT_NE(object, nullptr);
    TapAt(engine.Pointers(), TapPoint(*object), [this] { driver.Step(); });
  }

  // The clips played on the effects source, in order, with their volumes.
  struct Played {
    std::string clip;
    float volume;
    friend bool operator==(const Played&, const Played&) = default;
  };
  std::vector<Played> PlayedSounds() {
    std::vector<Played> played;
    for (const AudioRecord& r : platform.Audio().Records()) {
      if (r.source == "Effects" && r.call == AudioCall::PlayOneShot)
        played.push_back({r.clip, r.volume});
    }
    return played;
  }

  Engine engine;
  HeadlessPlatform platform;
  Game game;
  FrameDriver driver{engine};
};

}  // namespace cw::test
