/*
 * Feeds frames to an engine, directly or through a driver, and checks what its listener, hooks,
 * components and routines see. In the phase test they all append to one vector, so a single
 * comparison fixes the order across them. The other tests cover pausing, where repeated calls
 * notify once and time stands still, and the settings before and after a change.
 */
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_driver.hpp"

namespace cw {
namespace {

class Recorder : public EngineListener {
 public:
  std::vector<std::string> log;
  void OnCreate() override { log.push_back("create"); }
  void OnStart() override { log.push_back("start"); }
  void OnFixedStep() override { log.push_back("fixed"); }
  void OnFrame() override { log.push_back("frame"); }
  void OnInputEnd() override { log.push_back("input end"); }
  void OnPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
};

class Marker : public Component {
 public:
  explicit Marker(std::vector<std::string>& log) : _log(log) {}
  void Update(float) override { _log.push_back("update"); }

 private:
  // Refers to the recorder's own log, so updates land between the listener's entries in call
  // order.
  std::vector<std::string>& _log;
};

TEST(Engine, OneFrameRunsItsPhasesInOrder) {
  Engine engine;
  Recorder recorder;
  engine.SetListener(&recorder);
  EXPECT_EQ(recorder.log, std::vector<std::string>{"create"});
  engine.CreateObject("O")->AddComponent<Marker>(recorder.log);
  engine.SetInputHook([&](Engine&) { recorder.log.push_back("input"); });
  engine.SetDrawHook([&](Engine&) { recorder.log.push_back("draw"); });
  // The log is a parameter, not a capture: the coroutine keeps its parameters, while the lambda
  // object is gone at the end of this statement.
  engine.StartRoutine([](std::vector<std::string>& log) -> Routine {
    for (;;) {
      co_await NextFrame();
      log.push_back("routine");
    }
  }(recorder.log));
  engine.RunFrame(10'000'000);  // two fixed steps
  engine.RunFrame(5'000'000);   // one
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"create", "start", "input", "input end", "fixed", "fixed",
                                      "update", "frame", "routine", "draw", "input", "input end",
                                      "fixed", "update", "frame", "routine", "draw"}));
}

TEST(Engine, PauseNotifiesOnceAndStopsTheClock) {
  Engine engine;
  Recorder recorder;
  engine.SetListener(&recorder);
  FrameDriver driver(engine);
  driver.Step();
  const double before = engine.Time();
  engine.Pause();
  engine.Pause();
  driver.Step(10);
  // Compared exactly, since ten paused steps must add nothing at all.
  EXPECT_EQ(engine.Time(), before);
  engine.Resume();
  engine.Resume();
  driver.Step();
  EXPECT_GT(engine.Time(), before);
  const auto count = [&](const char* what) {
    return std::count(recorder.log.begin(), recorder.log.end(), what);
  };
  // The second Pause and Resume change nothing and stay silent, and resuming does not repeat the
  // start.
  EXPECT_EQ(count("pause"), 1);
  EXPECT_EQ(count("resume"), 1);
  EXPECT_EQ(count("start"), 1);
}

TEST(Engine, SettingsAreKept) {
  Engine engine;
  EXPECT_EQ(engine.TargetFrameRate(), 60);
  EXPECT_DOUBLE_EQ(engine.FixedStep(), 0.005);
  engine.SetTargetFrameRate(30);
  EXPECT_EQ(engine.TargetFrameRate(), 30);
}

}  // namespace
}  // namespace cw
