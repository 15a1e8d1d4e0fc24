#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "widgets/label.hpp"

namespace cw::test {

// 2026-03-14 15:09:26 UTC: the wall clock when the game starts.
inline DateTime StartTime() {
  return *DateTime::FromCalendar(2026, 3, 14, 15, 9, 26);
}

// A whole game on the fakes, started the way the app starts it: the four roots, the game
// attached (early start-up), then the first frame (main start-up). Frames are 1/60 s of engine
// time; the wall clock moves only when a test moves it.
class StartedGame {
 public:
  explicit StartedGame(const ScreenMetrics& screen = kReferenceScreen) : platform(screen) {
    platform.Clock().SetUtcNow(StartTime());
  }
  ~StartedGame() {
    if (engine) {
      engine->StopAllRoutines();
      engine->SetListener(nullptr);
    }
    game.reset();
  }
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;

  // Up to the end of the first frame, unless `services` replaces the platform's bundle.
  Game& Start(const Platform* services = nullptr) {
    engine = std::make_unique<Engine>();
    for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"}) {
      engine->CreateObject(name)->SetSize({640, 1136});
    }
    game = std::make_unique<Game>(*engine, services ? *services : platform.Services());
    engine->SetListener(game.get());
    driver = std::make_unique<FrameDriver>(*engine);
    driver->Step();
    return *game;
  }

  void Step(int frames = 1) { driver->Step(frames); }
  void StepSeconds(double seconds) { driver->StepSeconds(seconds); }
  // Moves the wall clock on, then runs one frame.
  void AdvanceClock(double seconds) {
    platform.Clock().AdvanceSeconds(seconds);
    Step();
  }

  Object* Find(std::string_view path) const { return engine->FindByPath(path); }
  std::string TextAt(std::string_view path) const {
    const Object* object = Find(path);
    const Label* label = object ? object->GetComponent<Label>() : nullptr;
    return label ? label->Text() : "<no label at " + std::string(path) + ">";
  }

  // Press and release over the object's centre, delivered in the next frame.
  void Tap(const Object* object) {
    const Vec2 at = object->WorldTransform().Apply({0, 0});
    engine->Pointers().Queue({PointerInput::Type::Down, 0, at});
    engine->Pointers().Queue({PointerInput::Type::Up, 0, at});
    Step();
  }
  void Tap(std::string_view path) {
    const Object* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    Tap(object);
  }

  // The dialogs ("BG" dimmers with a "Popup/Title") directly on `view`, oldest first.
  std::vector<Object*> Dialogs(std::string_view view) const {
    std::vector<Object*> found;
    const Object* root = Find(view);
    if (root == nullptr) return found;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
      Object* child = root->Child(i);
      if (child->Name() == "BG" && child->FindByPath("Popup/Title") != nullptr &&
          !child->IsBeingDestroyed()) {
        found.push_back(child);
      }
    }
    return found;
  }
  static std::string TitleOf(const Object* dialog) {
    return dialog->FindByPath("Popup/Title")->GetComponent<Label>()->Text();
  }

  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Game> game;
  std::unique_ptr<FrameDriver> driver;
};

}  // namespace cw::test
