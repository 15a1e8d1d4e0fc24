#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/completion_queue.hpp"
#include "engine/worker_threads.hpp"
#include "rules/hold_values.hpp"
#include "rules/trainer.hpp"
#include "rules/variants.hpp"

namespace cw {

// The trainer's tables of the open table's variant (rules::HoldEvaluator, about 0.4 MB), built on
// a thread of their own when the table opens and released when it is left, so neither the build
// nor its memory lands on a frame. With the tables in, a dealt hand's 32 holds take well under a
// millisecond, on the frame thread.
//
// Main thread only, apart from the worker. A build's result comes back through Deliver, which
// the game calls once per frame: the tables found there go in at the next Deliver, so never
// inside the call that asked for them nor in the frame the build finished. Frame-budgeted (a
// platform without threads), Deliver itself builds them (well under a millisecond) and the
// finished tables keep the same timing.
class TrainerTables {
 public:
  // `buildThreads`: the threads one build takes (the worker and up to that many less one more).
  explicit TrainerTables(int buildThreads = 1);
  TrainerTables(WorkerMode mode, int buildThreads);
  // Waits for a build under way (at most one build's time); its result is dropped.
  ~TrainerTables();
  TrainerTables(const TrainerTables&) = delete;
  TrainerTables& operator=(const TrainerTables&) = delete;

  // The tables of `game`: nothing to do when they are in or being built; otherwise whatever was
  // open is released and the build starts. `ready` runs at the Deliver that puts them in (at once
  // when they are in already; while they are being built it takes the place of an earlier one).
  void Open(rules::GAME game, std::function<void()> ready = {});
  // Releases the tables; a build under way is forgotten, its `ready` never runs.
  void Close();

  // Hands a finished build to the main thread, and puts in one handed over at an earlier call.
  // Returns how many results went in.
  std::size_t Deliver(std::int64_t frame);
  // For a driver without frames (the headless script): waits for the open variant's build and
  // puts it in now. False when nothing is open.
  [[nodiscard]] bool WaitUntilReady();

  // Where the next builds run: the platform's choice, before the first Open (once the thread has
  // started, it stays).
  void SetMode(WorkerMode mode);
  WorkerMode Mode() const { return _mode; }

  // The variant opened last, built or not.
  std::optional<rules::GAME> Opened() const { return _opened; }
  bool IsReady() const { return _tables != nullptr; }
  // Every hold of the dealt hand at the bet; empty while the tables are not in, or for cards,
  // bet or hands the trainer refuses (rules::Advise).
  [[nodiscard]] std::optional<rules::TrainerAdvice> Advise(const rules::Hand& dealt, int bet,
                                                           int hands) const;
  // What the tables in hold, 0 when none are.
  std::size_t MemoryBytes() const;

 private:
  struct Built {
    std::uint64_t generation = 0;
    std::unique_ptr<rules::HoldEvaluator> tables;
  };
  void Run();
  // Main thread: the worker's finished build, if any, onto the completion queue.
  void Collect(std::int64_t frame);
  // Frame-budgeted: builds what Open asked for, then as Collect.
  void BuildSlices(std::int64_t frame);

  const int _buildThreads;
  WorkerMode _mode = WorkerMode::Thread;
  // Frame-budgeted: the variant to build at the next Deliver (a build takes well under a
  // millisecond), for the generation it was asked at.
  std::optional<rules::GAME> _pending;            // main thread
  std::uint64_t _pendingGeneration = 0;           // main thread
  std::optional<rules::GAME> _opened;             // main thread
  std::uint64_t _generation = 0;                  // main thread: bumped by every Open and Close
  std::function<void()> _ready;                   // main thread
  std::unique_ptr<rules::HoldEvaluator> _tables;  // main thread
  CompletionQueue _completions;                   // main thread

  mutable std::mutex _mutex;
  std::condition_variable _wake;                              // the worker: a job or the stop
  std::condition_variable _done;                              // WaitUntilReady: a build finished
  std::optional<std::pair<std::uint64_t, rules::GAME>> _job;  // guarded: the latest asked
  std::optional<Built> _finished;                             // guarded
  bool _stop = false;                                         // guarded
  std::thread _thread;
};

}  // namespace cw
