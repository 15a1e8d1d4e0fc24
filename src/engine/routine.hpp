#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/frame_timing.hpp"

namespace cw {

class Engine;

// Names a running routine; stays valid (and answers "not running") after the routine ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// A timed sequence written as a coroutine:
//   Routine Reveal(Engine& e) { ...; co_await Wait(0.1); ...; co_await NextFrame(); }
//   engine.StartRoutine(Reveal(engine));
// Calling the function only creates it; StartRoutine runs it at once up to its first wait. The
// engine resumes it during the routine phase of a later frame and destroys it when it ends, when
// it is stopped, when its owner object is destroyed, or with the engine.
class Routine {
 public:
  struct promise_type {
    enum class WaitKind { None, Time, Frame, Routine };
    Engine* engine = nullptr;
    WaitKind wait = WaitKind::None;
    Nanos due = 0;                 // WaitKind::Time: engine time to resume at or after
    std::int64_t suspendedAt = 0;  // the frame during which it suspended
    RoutineHandle awaited;         // WaitKind::Routine

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Coroutine = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Coroutine coroutine) : _coroutine(coroutine) {}
  Routine(Routine&& other) noexcept : _coroutine(std::exchange(other._coroutine, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_coroutine) _coroutine.destroy();
      _coroutine = std::exchange(other._coroutine, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_coroutine) _coroutine.destroy();
  }

  Coroutine Release() { return std::exchange(_coroutine, {}); }

 private:
  Coroutine _coroutine;
};

namespace detail {
Nanos RoutineEngineTime(const Engine& engine);
std::int64_t RoutineEngineFrame(const Engine& engine);
bool RoutineIsRunning(const Engine& engine, RoutineHandle handle);
}  // namespace detail

// Resumes on the first frame whose engine time is at or after now + seconds (never the same frame).
struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Coroutine coroutine) const noexcept {
    auto& promise = coroutine.promise();
    promise.wait = Routine::promise_type::WaitKind::Time;
    promise.due = detail::RoutineEngineTime(*promise.engine) + SecondsToNanos(seconds);
    promise.suspendedAt = detail::RoutineEngineFrame(*promise.engine);
  }
  void await_resume() const noexcept {}
};

// Resumes during the next frame.
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Coroutine coroutine) const noexcept {
    auto& promise = coroutine.promise();
    promise.wait = Routine::promise_type::WaitKind::Frame;
    promise.suspendedAt = detail::RoutineEngineFrame(*promise.engine);
  }
  void await_resume() const noexcept {}
};

// Resumes on the first frame after the other routine has ended (at once if it already has).
struct WaitRoutineAwaiter {
  RoutineHandle other;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Coroutine coroutine) const noexcept {
    auto& promise = coroutine.promise();
    if (!detail::RoutineIsRunning(*promise.engine, other)) return false;
    promise.wait = Routine::promise_type::WaitKind::Routine;
    promise.awaited = other;
    promise.suspendedAt = detail::RoutineEngineFrame(*promise.engine);
    return true;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) {
  return {seconds};
}
inline NextFrameAwaiter NextFrame() {
  return {};
}
inline WaitRoutineAwaiter WaitFor(RoutineHandle other) {
  return {other};
}

}  // namespace cw
