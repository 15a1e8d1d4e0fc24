#pragma once

#include <functional>
#include <string_view>
#include <thread>

#include "engine/frame_timing.hpp"

namespace cw {

// Where a worker does its work: on a thread of its own, or on the frame thread a slice at a time
// within a budget per frame. The platform chooses (a page has no threads); the game passes the
// choice on and never branches on the build.
enum class WorkerMode { Thread, FrameBudget };

// A quarter of a 60 Hz frame: a frame-budgeted worker never takes more of a frame than the scene
// itself may.
inline constexpr Nanos kWorkerFrameBudget = 4'000'000;

// The guard against a thread start where there are no threads. Once forbidden (the page does it
// before anything else starts), every StartThread is refused and reported, and the worker that
// asked goes on in its frame-budgeted way: a worker left on its threaded path is a test failure
// (the report), never an abort in front of a player. Set once at the start of a process, or by a
// test around its body.
using ThreadRefused = std::function<void(std::string_view who)>;
void ForbidThreads(ThreadRefused report);
void AllowThreads();
bool ThreadsForbidden();

// Starts `body` on `thread`; false, with `who` reported, when threads are forbidden.
[[nodiscard]] bool StartThread(std::thread& thread, std::string_view who,
                               std::function<void()> body);

}  // namespace cw
