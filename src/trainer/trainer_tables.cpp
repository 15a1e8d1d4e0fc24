#include "trainer/trainer_tables.hpp"

#include <algorithm>
#include <utility>

namespace cw {

TrainerTables::TrainerTables(int buildThreads) : TrainerTables(WorkerMode::Thread, buildThreads) {}

TrainerTables::TrainerTables(WorkerMode mode, int buildThreads)
    : _buildThreads(std::max(1, buildThreads)), _mode(mode) {}

void TrainerTables::SetMode(WorkerMode mode) {
  if (_thread.joinable() || mode == _mode) return;
  // A build begun the other way starts again the new way.
  const std::optional<rules::GAME> opened = _opened;
  std::function<void()> ready = _ready;
  const bool building = opened && !_tables;
  if (building) Close();
  _mode = mode;
  if (building) Open(*opened, std::move(ready));
}

TrainerTables::~TrainerTables() {
  {
    const std::lock_guard lock(_mutex);
    _stop = true;
    _job.reset();
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void TrainerTables::Open(rules::GAME game, std::function<void()> ready) {
  if (_opened == game) {
    if (_tables) {
      if (ready) ready();
    } else {
      _ready = std::move(ready);  // the build is under way; the newest listener hears of it
    }
    return;
  }
  Close();
  _opened = game;
  _ready = std::move(ready);
  if (_mode == WorkerMode::Thread && !_thread.joinable() &&
      !StartThread(_thread, "trainer tables", [this] { Run(); })) {
    _mode = WorkerMode::FrameBudget;
  }
  if (_mode == WorkerMode::FrameBudget) {
    _pending = game;
    _pendingGeneration = _generation;
    return;
  }
  {
    const std::lock_guard lock(_mutex);
    _job = std::make_pair(_generation, game);
  }
  _wake.notify_one();
}

void TrainerTables::Close() {
  _opened.reset();
  _tables.reset();
  _ready = {};
  // A build finishing from here on belongs to no open table.
  ++_generation;
  _completions.Clear();
  _pending.reset();
  std::optional<Built> dropped;
  {
    const std::lock_guard lock(_mutex);
    _job.reset();
    dropped = std::move(_finished);
    _finished.reset();
  }
  // `dropped` goes out of scope here, outside the lock.
}

void TrainerTables::Collect(std::int64_t frame) {
  std::optional<Built> built;
  {
    const std::lock_guard lock(_mutex);
    built = std::move(_finished);
    _finished.reset();
  }
  if (!built || built->generation != _generation) return;
  auto held = std::make_shared<Built>(std::move(*built));
  _completions.Post(frame, [this, held] {
    // A Close or another Open in between makes the build stale.
    if (held->generation != _generation) return;
    _tables = std::move(held->tables);
    std::function<void()> ready = std::exchange(_ready, {});
    if (ready) ready();
  });
}

std::size_t TrainerTables::Deliver(std::int64_t frame) {
  // Those found at an earlier call first; this call's go in at the next.
  const std::size_t ran = _completions.RunPostedBefore(frame);
  if (_mode == WorkerMode::FrameBudget) {
    BuildSlices(frame);
  } else {
    Collect(frame);
  }
  return ran;
}

void TrainerTables::BuildSlices(std::int64_t frame) {
  if (!_pending) return;
  auto tables = std::make_unique<rules::HoldEvaluator>(rules::LoadVariant(*_pending), 1);
  {
    const std::lock_guard lock(_mutex);
    _finished = Built{_pendingGeneration, std::move(tables)};
  }
  _pending.reset();
  Collect(frame);
}

bool TrainerTables::WaitUntilReady() {
  if (!_opened) return false;
  _completions.RunPostedBefore(CompletionQueue::kEveryFrame);
  if (_tables) return true;
  if (_mode == WorkerMode::FrameBudget) {
    // No thread to wait for: the rest of the build is done here.
    if (_pending) {
      auto tables = std::make_unique<rules::HoldEvaluator>(rules::LoadVariant(*_pending), 1);
      const std::lock_guard lock(_mutex);
      _finished = Built{_pendingGeneration, std::move(tables)};
      _pending.reset();
    }
    Collect(CompletionQueue::kEveryFrame);
    _completions.RunPostedBefore(CompletionQueue::kEveryFrame);
    return _tables != nullptr;
  }
  {
    std::unique_lock lock(_mutex);
    const std::uint64_t wanted = _generation;
    _done.wait(lock, [this, wanted] { return _finished && _finished->generation == wanted; });
  }
  Collect(CompletionQueue::kEveryFrame);
  _completions.RunPostedBefore(CompletionQueue::kEveryFrame);
  return _tables != nullptr;
}

std::optional<rules::TrainerAdvice> TrainerTables::Advise(const rules::Hand& dealt, int bet,
                                                          int hands) const {
  if (!_tables) return {};
  return rules::Advise(*_tables, dealt, bet, hands);
}

std::size_t TrainerTables::MemoryBytes() const {
  return _tables ? _tables->MemoryBytes() : 0;
}

void TrainerTables::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || _job.has_value(); });
    if (_stop) return;
    const auto [generation, game] = *_job;
    _job.reset();
    lock.unlock();
    // Owned data only: the variant's fields by value, the tables handed over whole.
    auto tables = std::make_unique<rules::HoldEvaluator>(rules::LoadVariant(game), _buildThreads);
    lock.lock();
    std::optional<Built> replaced = std::move(_finished);
    _finished = Built{generation, std::move(tables)};
    _done.notify_all();
    // An uncollected older build is freed outside the lock.
    lock.unlock();
    replaced.reset();
    lock.lock();
  }
}

}  // namespace cw
