#include "backends/desktop/queued_writes.hpp"

#include <algorithm>
#include <utility>

#include "engine/worker_threads.hpp"

namespace cw {

PersistenceWorker::PersistenceWorker(bool threaded) : _threaded(threaded) {
  // Where threads are forbidden the writes run inside Post, as without a thread.
  if (_threaded && !StartThread(_thread, "persistence worker", [this] { Run(); }))
    _threaded = false;
}

PersistenceWorker::~PersistenceWorker() {
  if (!_threaded) return;
  {
    // The flag changes under the lock so that the worker cannot test its condition, miss the
    // change and then sleep through the notification.
    std::lock_guard lock(_lock);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

void PersistenceWorker::Post(Origin origin, Write write, Done done) {
  Job job{origin, std::move(write), std::move(done)};
  // Here the write and its done callback run on the caller's stack and take the store lock, so
  // Post must not be called with that lock held.
  if (!_threaded) {
    Apply(job);
    return;
  }
  {
    std::lock_guard lock(_lock);
    _queue.push_back(std::move(job));
  }
  _wake.notify_one();
}

void PersistenceWorker::Flush() {
  if (!_threaded) return;
  std::unique_lock lock(_lock);
  // An empty queue is not enough, since the last job has left it while still being written. The
  // caller must not hold the store lock, or the worker could never finish.
  _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

bool PersistenceWorker::Idle() const {
  if (!_threaded) return true;
  const std::lock_guard lock(_lock);
  return _queue.empty() && !_busy;
}

std::string PersistenceWorker::TakeFailure(Origin origin) {
  std::unique_lock lock(_lock);
  if (_failures.empty()) return {};
  // While blocked, the worker passes over queued progress writes, so this wait lets them drain as
  // skipped. Clearing the block earlier would let writes that followed the failed one run without
  // it.
  if (_blocked && _threaded) _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
  std::string first;
  // Every failure of this origin is removed but only the first is returned. The substitute text
  // keeps an empty reason from looking like no failure.
  std::erase_if(_failures, [&](const std::pair<Origin, std::string>& failure) {
    if (failure.first != origin) return false;
    if (first.empty())
      first = failure.second.empty() ? "the store did not say why" : failure.second;
    return true;
  });
  // Worked out from what remains: with a preferences failure untaken, taking the data-file
  // failures returns nothing and leaves the block in place. Cache failures never hold it.
  _blocked = std::any_of(_failures.begin(), _failures.end(),
                         [](const auto& failure) { return failure.first != Origin::kCacheFile; });
  return first;
}

std::int64_t PersistenceWorker::Applied() const {
  std::lock_guard lock(_lock);
  return _applied;
}

std::int64_t PersistenceWorker::Skipped() const {
  std::lock_guard lock(_lock);
  return _skipped;
}

void PersistenceWorker::Run() {
  std::unique_lock lock(_lock);
  for (;;) {
    _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
    // Stopping still finishes the queue: a clean exit loses nothing.
    if (_queue.empty()) return;
    Job job = std::move(_queue.front());
    _queue.pop_front();
    // Set under the same lock as the pop, so Flush cannot see an empty queue and an idle worker
    // while a job is in hand.
    _busy = true;
    lock.unlock();
    Apply(job);
    lock.lock();
    _busy = false;
    if (_queue.empty()) _idle.notify_all();
  }
}

void PersistenceWorker::Apply(Job& job) {
  // Cache writes are not progress: they run even while progress is blocked, and their failure
  // blocks nothing.
  const bool progress = job.origin != Origin::kCacheFile;
  bool skip = false;
  {
    std::lock_guard lock(_lock);
    skip = progress && _blocked;
  }
  std::optional<std::string> failure;
  {
    std::lock_guard store(_storeLock);
    if (!skip) failure = job.write();
    // Called for skipped and failed writes too. Otherwise a file's pending entry would stay, and
    // reads would keep returning bytes that never reached the disk.
    if (job.done) job.done();
  }
  // The store lock has been released by now. Jobs run one at a time, so the block is set before
  // the next one looks at it. A failed write counts as neither applied nor skipped.
  std::lock_guard lock(_lock);
  if (skip) {
    ++_skipped;
  } else if (failure) {
    _failures.emplace_back(job.origin, std::move(*failure));
    if (progress) _blocked = true;
  } else {
    ++_applied;
  }
}

namespace {

// The inner store's reason, never empty.
std::string ReasonOf(std::string reason) {
  return reason.empty() ? "the store did not say why" : reason;
}

bool SetValue(IPreferences& store, const std::string& key, const auto& value) {
  using T = std::decay_t<decltype(value)>;
  // The choice is made at compile time from the type held in the variant, so a value is stored
  // with the width it was set with.
  if constexpr (std::is_same_v<T, std::string>) {
    return store.SetString(key, value);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return store.SetInt(key, value);
  } else {
    return store.SetLong(key, value);
  }
}

}  // namespace

// Looks in memory first, then in the record of types found missing, and only then in the store,
// whose answer is remembered either way.
template <typename T>
std::optional<T> QueuedPreferences::Known(std::string_view key) {
  constexpr int kBit = std::is_same_v<T, std::string> ? 1 : std::is_same_v<T, std::int32_t> ? 2 : 4;
  if (const auto known = _known.find(key); known != _known.end()) {
    // A key held under another type counts as missing, without asking the store: after SetInt of
    // 5, GetLong on the same key returns the caller's default.
    const T* value = std::get_if<T>(&known->second);
    return value != nullptr ? std::optional<T>(*value) : std::nullopt;
  }
  if (const auto lacking = _lacking.find(key);
      lacking != _lacking.end() && (lacking->second & kBit)) {
    return std::nullopt;
  }
  // Two different defaults tell a stored value from a missing one (or one of another type).
  std::optional<T> found;
  {
    std::lock_guard store(_worker.StoreLock());
    if constexpr (std::is_same_v<T, std::string>) {
      std::string first = _inner.GetString(key, "\x01");
      // A missing key returns each default in turn, "\x01" and then "\x02", which differ. A stored
      // "\x01" comes back both times, so it counts as found.
      if (first != "\x01" || _inner.GetString(key, "\x02") == first) found = std::move(first);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      const std::int32_t first = _inner.GetInt(key, 0);
      // A first read of 0 is ambiguous, so the default becomes 1: a stored 0 reads 0 again, while
      // a missing key reads 1.
      if (first != 0 || _inner.GetInt(key, 1) == first) found = first;
    } else {
      const std::int64_t first = _inner.GetLong(key, 0);
      if (first != 0 || _inner.GetLong(key, 1) == first) found = first;
    }
  }
  if (found) {
    _known.insert_or_assign(std::string(key), *found);
  } else {
    // The bits add up: a key found missing as 32-bit and then as 64-bit holds 2 | 4 = 6, and a
    // text read still goes to the store.
    _lacking[std::string(key)] |= kBit;
  }
  return found;
}

std::string QueuedPreferences::GetString(std::string_view key, std::string_view defaultValue) {
  return Known<std::string>(key).value_or(std::string(defaultValue));
}

std::int32_t QueuedPreferences::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Known<std::int32_t>(key).value_or(defaultValue);
}

std::int64_t QueuedPreferences::GetLong(std::string_view key, std::int64_t defaultValue) {
  return Known<std::int64_t>(key).value_or(defaultValue);
}

bool QueuedPreferences::HasKey(std::string_view key) {
  // The missing-type record cannot answer here, because a key lacking one type may hold another.
  if (_known.contains(key)) return true;
  std::lock_guard store(_worker.StoreLock());
  return _inner.HasKey(key);
}

bool QueuedPreferences::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

bool QueuedPreferences::SetInt(std::string_view key, std::int32_t value) {
  return Set(key, value);
}

bool QueuedPreferences::SetLong(std::string_view key, std::int64_t value) {
  return Set(key, value);
}

bool QueuedPreferences::Set(std::string_view key, Value value) {
  // Memory is updated before the write is queued or batched, so a get inside an open batch already
  // sees the value. The missing bits go for all types at once.
  _known.insert_or_assign(std::string(key), value);
  _lacking.erase(std::string(key));
  if (_batchDepth > 0) {
    _batch.emplace_back(std::string(key), std::move(value));
    return true;
  }
  _worker.Post(
      PersistenceWorker::Origin::kPreferences,
      [this, name = std::string(key), value = std::move(value)]() -> std::optional<std::string> {
        const bool stored =
            std::visit([&](const auto& v) { return SetValue(_inner, name, v); }, value);
        if (stored) return std::nullopt;
        return ReasonOf(_inner.LastWriteError());
      });
  return true;
}

void QueuedPreferences::BeginBatch() {
  ++_batchDepth;
}

bool QueuedPreferences::EndBatch() {
  if (_batchDepth == 0) return true;
  // Only the outermost end hands the batch over: with two nested batches the first end takes the
  // depth from 2 to 1 and posts nothing, the second reaches 0 and posts one job.
  if (--_batchDepth > 0) return true;
  if (_batch.empty()) return true;
  _worker.Post(PersistenceWorker::Origin::kPreferences,
               [this, batch = std::exchange(_batch, {})]() -> std::optional<std::string> {
                 PreferencesBatch transaction(_inner);
                 bool stored = true;
                 for (const auto& entry : batch) {
                   // Not a structured binding: clang 14 cannot capture one in the visitor.
                   const auto& name = entry.first;
                   // The set stands left of the &&, so the remaining entries are still tried after
                   // one fails, and a single failure keeps the result false.
                   stored = std::visit([&](const auto& v) { return SetValue(_inner, name, v); },
                                       entry.second) &&
                            stored;
                 }
                 // End is also on the left, so it is called even when a set failed.
                 stored = transaction.End() && stored;
                 if (stored) return std::nullopt;
                 return ReasonOf(_inner.LastWriteError());
               });
  return true;
}

std::string QueuedPreferences::TakeLateFailure() {
  std::string failure = _worker.TakeFailure(PersistenceWorker::Origin::kPreferences);
  if (failure.empty()) return failure;
  // What the store lacks is read from it again; the game's next save writes it anew.
  _known.clear();
  _lacking.clear();
  _lastFailure = failure;
  return failure;
}

std::shared_ptr<const std::vector<std::uint8_t>> QueuedFiles::PendingBytes(Folder folder,
                                                                           std::string_view name) {
  std::lock_guard lock(_pendingLock);
  const auto found = _pending.find(Key{folder, std::string(name)});
  // Sharing ownership keeps the bytes alive for the reader even if the worker drops the entry
  // right after the lock is released.
  return found != _pending.end() ? found->second.bytes : nullptr;
}

bool QueuedFiles::Exists(Folder folder, std::string_view name) {
  if (PendingBytes(folder, name) != nullptr) return true;
  return _inner.Exists(folder, name);
}

std::optional<std::vector<std::uint8_t>> QueuedFiles::ReadAll(Folder folder,
                                                              std::string_view name) {
  // Memory must be asked before the disk: an entry goes only after its write has ended, so a
  // missing one means the disk is current. The other way round, a write finishing in between could
  // yield the old bytes.
  if (const auto bytes = PendingBytes(folder, name)) return *bytes;
  return _inner.ReadAll(folder, name);
}

IFiles::LimitedRead QueuedFiles::ReadAtMost(Folder folder, std::string_view name,
                                            std::size_t maxBytes) {
  if (PendingBytes(folder, name)) return IFiles::ReadAtMost(folder, name, maxBytes);
  return _inner.ReadAtMost(folder, name, maxBytes);
}

bool QueuedFiles::Replace(Folder folder, std::string_view name,
                          std::span<const std::uint8_t> bytes) {
  // A name the backend would refuse fails here, at once, as it always did.
  if (!IsPlainFileName(name)) return _inner.Replace(folder, name, bytes);
  // One copy serves both the pending entry and the queued write, and it frees the caller to reuse
  // its buffer.
  auto owned = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  const std::int64_t serial = ++_serial;
  {
    // This lock ends before Post, because without a thread Post runs the done callback at once and
    // that takes the same lock.
    std::lock_guard lock(_pendingLock);
    _pending.insert_or_assign(Key{folder, std::string(name)}, Pending{owned, serial});
  }
  const auto origin = folder == Folder::Data ? PersistenceWorker::Origin::kDataFile
                                             : PersistenceWorker::Origin::kCacheFile;
  _worker.Post(
      origin,
      [this, folder, file = std::string(name), owned]() -> std::optional<std::string> {
        if (_inner.Replace(folder, file, *owned)) return std::nullopt;
        return ReasonOf(_inner.LastWriteError());
      },
      [this, key = Key{folder, std::string(name)}, serial] {
        // Written or not, the disk now holds what a read should see, unless a later replace of
        // the same file is still waiting.
        std::lock_guard lock(_pendingLock);
        const auto found = _pending.find(key);
        // With replaces 4 and 5 of one file queued, the end of 4 finds serial 5 and leaves the
        // entry; the end of 5 removes it.
        if (found != _pending.end() && found->second.serial == serial) _pending.erase(found);
      });
  return true;
}

bool QueuedFiles::Rename(Folder folder, std::string_view from, std::string_view to) {
  // Flush comes before the store lock, which the worker needs to finish its jobs; the reverse
  // order would deadlock.
  _worker.Flush();
  std::lock_guard store(_worker.StoreLock());
  return _inner.Rename(folder, from, to);
}

bool QueuedFiles::Remove(Folder folder, std::string_view name) {
  // Without the wait, a replace still queued could bring the file back after its removal.
  _worker.Flush();
  std::lock_guard store(_worker.StoreLock());
  return _inner.Remove(folder, name);
}

std::vector<std::string> QueuedFiles::List(Folder folder) {
  std::vector<std::string> names = _inner.List(folder);
  std::lock_guard lock(_pendingLock);
  for (const auto& [key, pending] : _pending) {
    // A file being replaced may be both on disk and pending, and is listed once. Names known only
    // from memory come last.
    if (key.first == folder && std::find(names.begin(), names.end(), key.second) == names.end()) {
      names.push_back(key.second);
    }
  }
  return names;
}

std::string QueuedFiles::TakeLateFailure() {
  // A picture the cache could not keep is only downloaded again; it is not progress.
  (void)_worker.TakeFailure(PersistenceWorker::Origin::kCacheFile);
  std::string failure = _worker.TakeFailure(PersistenceWorker::Origin::kDataFile);
  if (!failure.empty()) _lastFailure = failure;
  return failure;
}

}  // namespace cw
