#include "engine/frame_timing.hpp"

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"

namespace cw {
namespace {

TEST(FrameTiming, StepsComeOutOfTheAccumulator) {
  struct Case {
    Nanos accumulator, frame;
    int steps;
    Nanos left;
  };
  const Case cases[] = {
      {0, 4'000'000, 0, 4'000'000},          // shorter than a step: carried
      {4'000'000, 4'000'000, 1, 3'000'000},  // carried time completes a step
      {0, 16'666'667, 3, 1'666'667},         // a 60 fps frame
      {0, 5'000'000, 1, 0},                  // exactly one step
      {0, 0, 0, 0},                          // an empty frame
      {1'000'000, -5, 0, 1'000'000},         // a clock going backwards adds nothing
  };
  for (const Case& c : cases) {
    const FixedStepResult r = AdvanceFixedSteps(c.accumulator, c.frame, 5'000'000, 250'000'000);
    EXPECT_EQ(r.steps, c.steps) << c.accumulator << " + " << c.frame;
    EXPECT_EQ(r.accumulator, c.left) << c.accumulator << " + " << c.frame;
  }
}

TEST(FrameTiming, OneLongFrameIsBounded) {
  // A 3 s stall runs at most 0.25 s of steps and drops the rest, keeping only the fraction.
  const FixedStepResult r = AdvanceFixedSteps(0, 3'000'000'000 + 2'000'000, 5'000'000, 250'000'000);
  EXPECT_EQ(r.steps, 50);
  EXPECT_EQ(r.accumulator, 2'000'000);
}

class CountSteps : public EngineListener {
 public:
  int steps = 0;
  void OnFixedStep() override { ++steps; }
};

TEST(FrameTiming, TwoHundredStepsPerSecondAtAnyFrameRate) {
  for (const double fps : {30.0, 60.0, 144.0, 59.94, 7.0}) {
    Engine engine;
    CountSteps counter;
    engine.SetListener(&counter);
    FrameDriver driver(engine, 1.0 / fps);
    driver.StepSeconds(2.0);
    EXPECT_NEAR(counter.steps, 400, 1) << fps << " fps";
    EXPECT_NEAR(engine.Time(), 2.0, 1.0 / fps) << fps << " fps";
  }
}

TEST(FrameTiming, DriverFramesAddUpExactly) {
  Engine engine;
  FrameDriver driver(engine, 1.0 / 60.0);
  driver.Step(60);
  EXPECT_EQ(engine.TimeNanos(), kNanosPerSecond);
  EXPECT_EQ(engine.FrameCount(), 60);
  EXPECT_NEAR(engine.DeltaTime(), 1.0f / 60.0f, 1e-6f);
}

// A window waits out what is left of its frame; after a second of unchanged frames its frames
// grow to three, and a frame that changed brings it back at once.
TEST(FrameTiming, AnIdleWindowWaitsLongerBetweenFrames) {
  const WindowPacing pacing;
  struct Case {
    const char* name;
    Nanos spent;
    int unchanged;
    Nanos wait;
  };
  for (const Case& c :
       {Case{"busy", 4'000'000, 0, 12'666'667}, Case{"over its time", 20'000'000, 0, 0},
        Case{"almost idle", 1'000'000, 59, 15'666'667}, Case{"idle", 1'000'000, 60, 49'000'001},
        Case{"long idle", 1'000'000, 100'000, 49'000'001},
        Case{"idle but slow", 60'000'000, 60, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WaitBeforeNextFrame(pacing, c.spent, c.unchanged), c.wait);
  }
}

}  // namespace
}  // namespace cw
