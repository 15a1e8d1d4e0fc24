#pragma once

#include <cstdint>
#include <functional>

namespace cw {

// When the browser's copy of the data folder is brought up to date. The folder lives in memory
// and is copied to IndexedDB by an asynchronous sync; a write counts as durable once a sync that
// started after it has completed. One sync runs at a time: writes made while one runs are
// covered by the next, started as soon as the running one completes, so a burst of writes costs
// at most two syncs.
class SyncSchedule {
 public:
  // Starts a sync; its completion must come back through Completed(ticket, ok), later.
  using StartSync = std::function<void(std::uint64_t ticket)>;

  // `loaded`: the stores were read back from IndexedDB at start. When not, nothing is ever
  // synced (the browser refused the storage) and every write is reported as not durable.
  SyncSchedule(bool loaded, StartSync start) : _usable(loaded), _start(std::move(start)) {}

  // A durable write has just been made in memory.
  void Written();
  // A sync has completed; `ok` false when IndexedDB refused it (quota, private mode), in which
  // case the next write starts another.
  void Completed(std::uint64_t ticket, bool ok);

  // Writes made so far, and how many of them are in IndexedDB.
  std::uint64_t WrittenCount() const { return _written; }
  std::uint64_t DurableCount() const { return _durable; }
  bool SyncRunning() const { return _running != 0; }
  // True from the first refused sync (or unusable storage) on: progress is not being saved.
  bool Failed() const { return !_usable || _failed; }

 private:
  void StartNext();

  bool _usable;
  StartSync _start;
  std::uint64_t _written = 0;
  std::uint64_t _durable = 0;
  // The ticket of the running sync (0: none) and the writes it covers.
  std::uint64_t _running = 0;
  std::uint64_t _covers = 0;
  std::uint64_t _nextTicket = 1;
  bool _failed = false;
};

}  // namespace cw
