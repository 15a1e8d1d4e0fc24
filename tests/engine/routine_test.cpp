/*
 * Starts coroutines on an engine, steps its frames by hand and checks on which frame the parts of
 * their bodies run. Starting a routine runs it up to its first co_await inside StartRoutine; the
 * rest happens only as the driver steps. The routines append to a shared log, and comparing the
 * whole log checks order and timing together. The later tests end routines early: by handle, from
 * within, with their owner and with the engine.
 */
#include "engine/routine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"

namespace cw {
namespace {

class RoutineTest : public ::testing::Test {
 public:
  // Declared before driver, which is constructed from it.
  Engine engine;
  FrameDriver driver{engine, 0.1};  // ten frames per second keeps the arithmetic readable
  std::vector<std::string> log;

  // Tags an event with the frame count at the moment of the call, so "b@1" means that b was
  // reached during frame 1.
  std::string Stamp(const std::string& what) const {
    return what + "@" + std::to_string(engine.FrameCount());
  }
};

// Both references are used again after each wait, so the engine and the log must outlive the
// routine.
Routine Sequence(Engine& engine, std::vector<std::string>& log) {
  log.push_back("begin@" + std::to_string(engine.FrameCount()));
  co_await Wait(0.25);
  log.push_back("waited@" + std::to_string(engine.FrameCount()));
  co_await NextFrame();
  log.push_back("next@" + std::to_string(engine.FrameCount()));
  co_await Wait(0.2);
  log.push_back("end@" + std::to_string(engine.FrameCount()));
}

TEST_F(RoutineTest, RunsAtOnceAndResumesOnTheFirstFrameAtOrAfterItsTime) {
  const RoutineHandle handle = engine.StartRoutine(Sequence(engine, log));
  EXPECT_EQ(log, std::vector<std::string>{"begin@0"});
  EXPECT_TRUE(engine.IsRunning(handle));
  driver.Step(10);
  // A time of 0.25 s after time 0 is first reached at frame 3 (0.3 s); the 0.2 s wait from frame 4
  // (0.4 s) is due at 0.6 s exactly, frame 6.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "waited@3", "next@4", "end@6"}));
  EXPECT_FALSE(engine.IsRunning(handle));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ZeroWaitStillYieldsAFrame) {
  // The lambda captures nothing and takes the fixture as a parameter. Parameters are copied into
  // the coroutine frame, while captures would stay in the temporary closure, which is gone by the
  // time the routine resumes.
  engine.StartRoutine([](RoutineTest* t) -> Routine {
    t->log.push_back(t->Stamp("a"));
    co_await Wait(0);
    t->log.push_back(t->Stamp("b"));
  }(this));
  EXPECT_EQ(log, std::vector<std::string>{"a@0"});
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@1"}));
}

TEST_F(RoutineTest, StartedInsideAnotherRunsAtOnceAndCanBeAwaited) {
  auto child = [](RoutineTest* t) -> Routine {
    t->log.push_back(t->Stamp("child-begin"));
    co_await Wait(0.2);
    t->log.push_back(t->Stamp("child-end"));
  };
  engine.StartRoutine([](RoutineTest* t, auto makeChild) -> Routine {
    t->log.push_back(t->Stamp("parent-begin"));
    // The child logs its beginning inside this call, which is why "child-begin" comes before
    // "parent-started-child".
    const RoutineHandle inner = t->engine.StartRoutine(makeChild(t));
    t->log.push_back(t->Stamp("parent-started-child"));
    // The child's 0.2 s are up at frame 2, and the parent goes on one frame after that, at frame
    // 3.
    co_await WaitFor(inner);
    t->log.push_back(t->Stamp("parent-end"));
  }(this, child));
  driver.Step(5);
  EXPECT_EQ(log,
            (std::vector<std::string>{"parent-begin@0", "child-begin@0", "parent-started-child@0",
                                      "child-end@2", "parent-end@3"}));
}

TEST_F(RoutineTest, StoppedRoutinesNeverResume) {
  const RoutineHandle handle = engine.StartRoutine([](RoutineTest* t) -> Routine {
    co_await Wait(0.1);
    t->log.push_back("ran");
  }(this));
  engine.StopRoutine(handle);
  driver.Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(engine.IsRunning(handle));
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  // The handle is known only once StartRoutine returns, after the body has run to its first wait.
  // The routine therefore gets a pointer and reads it after NextFrame, when the handle has been
  // assigned.
  RoutineHandle self;
  self = engine.StartRoutine([](RoutineTest* t, RoutineHandle* me) -> Routine {
    co_await NextFrame();
    t->engine.StopRoutine(*me);
    t->log.push_back("after-stop");  // runs on to the next wait, then is gone
    co_await NextFrame();
    t->log.push_back("never");
  }(this, &self));
  driver.Step(3);
  EXPECT_EQ(log, std::vector<std::string>{"after-stop"});
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, OwnedRoutineEndsWithItsOwner) {
  Object* owner = engine.CreateObject("Owner");
  engine.StartRoutine(
      [](RoutineTest* t) -> Routine {
        for (;;) {
          co_await NextFrame();
          t->log.push_back("tick");
        }
      }(this),
      owner);
  driver.Step(2);
  // The two ticks logged so far must stay the only ones, although two more frames follow.
  owner->Destroy();
  driver.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick"}));
  EXPECT_EQ(engine.RoutineCount(), 0u);
}

// Every routine frame still suspended is destroyed with the engine: the locals' destructors run.
TEST(Routines, NoneOutlivesTheEngine) {
  auto alive = std::make_shared<int>(0);
  // Watches the integer without owning it. The shared pointer itself is moved into the routine, so
  // the suspended coroutine frame is its only owner.
  std::weak_ptr<int> watch = alive;
  {
    Engine engine;
    engine.StartRoutine([](std::shared_ptr<int> keep) -> Routine {
      co_await Wait(1000);
      ++*keep;
    }(std::move(alive)));
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace cw
