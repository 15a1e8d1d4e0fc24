/*
 * Keeps one process-wide guard that StartThread consults before it makes a thread; the guard has
 * no lock of its own.
 */
#include "engine/worker_threads.hpp"

#include <utility>

namespace cw {
namespace {

struct Guard {
  bool forbidden = false;
  ThreadRefused report;
};

Guard& TheGuard() {
  static Guard guard;
  return guard;
}

}  // namespace

void ForbidThreads(ThreadRefused report) {
  TheGuard() = {true, std::move(report)};
}

void AllowThreads() {
  TheGuard() = {};
}

bool ThreadsForbidden() {
  return TheGuard().forbidden;
}

bool StartThread(std::thread& thread, std::string_view who, std::function<void()> body) {
  const Guard& guard = TheGuard();
  if (guard.forbidden) {
    if (guard.report) guard.report(who);
    return false;
  }
  // `thread` must not be joinable here: assigning over a running one ends the process.
  thread = std::thread(std::move(body));
  return true;
}

}  // namespace cw
