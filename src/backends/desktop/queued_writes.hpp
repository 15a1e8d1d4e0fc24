#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "services/files.hpp"
#include "services/preferences.hpp"

namespace cw {

// One thread that applies durable writes in the order they were handed over, each durable before
// the next starts, so the frame never waits on a sync. A write that fails stops the ones queued
// behind it (they may depend on it: a cash file must not run ahead of the batch saved before it)
// until the main thread has taken the failure; what was skipped is then written again by the
// game's next save.
//
// Without a thread (`threaded` false, for a platform that has none) every write runs inside Post
// and the rules are the same.
class PersistenceWorker {
 public:
  enum class Origin : std::uint8_t { kPreferences, kDataFile, kCacheFile };
  // Runs on the worker with the store lock held; empty when the write is durable, else why not.
  using Write = std::function<std::optional<std::string>()>;
  // Runs on the worker once the write is done or skipped, store lock held, for bookkeeping.
  using Done = std::function<void()>;

  explicit PersistenceWorker(bool threaded = true);
  // Finishes every write handed over, then stops the thread.
  ~PersistenceWorker();
  PersistenceWorker(const PersistenceWorker&) = delete;
  PersistenceWorker& operator=(const PersistenceWorker&) = delete;

  void Post(Origin origin, Write write, Done done = {});
  // Returns once nothing is queued or running.
  void Flush();
  // Whether nothing is queued or running now.
  [[nodiscard]] bool Idle() const;
  // The first failure of `origin` since its last take, or empty. Waits for the skipped writes to
  // leave the queue first (no sync runs while a failure is untaken), so afterwards the stores
  // hold only what is durable. Lets later writes run again once no failure is left untaken.
  [[nodiscard]] std::string TakeFailure(Origin origin);
  // How many writes have been applied (durable) and skipped since the start.
  [[nodiscard]] std::int64_t Applied() const;
  [[nodiscard]] std::int64_t Skipped() const;

  // Held while a write runs; a main-thread read of a wrapped store holds it too.
  std::mutex& StoreLock() { return _storeLock; }

 private:
  struct Job {
    Origin origin;
    Write write;
    Done done;
  };
  void Run();
  void Apply(Job& job);

  bool _threaded;
  std::mutex _storeLock;
  mutable std::mutex _lock;  // guards everything below
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<Job> _queue;
  bool _busy = false;
  bool _stopping = false;
  bool _blocked = false;  // a failure of progress is untaken: writes are skipped
  std::vector<std::pair<Origin, std::string>> _failures;
  std::int64_t _applied = 0;
  std::int64_t _skipped = 0;
  std::thread _thread;
};

// A preference store whose writes go through a worker. A set or batch returns true once handed
// over; a get on the main thread sees every value set so far at once. Values are kept in memory
// once set or read (only this process writes the store: the data folder is locked), so only the
// first read of a key goes to the store, under its lock, and may wait behind a running write; the
// game reads its settings at start-up. A failed write comes back from TakeLateFailure, and what
// is kept in memory is dropped then, so later gets read what the store really holds.
class QueuedPreferences final : public IPreferences {
 public:
  QueuedPreferences(IPreferences& inner, PersistenceWorker& worker)
      : _inner(inner), _worker(worker) {}
  ~QueuedPreferences() override { _worker.Flush(); }
  QueuedPreferences(const QueuedPreferences&) = delete;
  QueuedPreferences& operator=(const QueuedPreferences&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  bool SetString(std::string_view key, std::string_view value) override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
  bool SetInt(std::string_view key, std::int32_t value) override;
  std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override;
  bool SetLong(std::string_view key, std::int64_t value) override;
  bool HasKey(std::string_view key) override;
  void BeginBatch() override;
  bool EndBatch() override;
  [[nodiscard]] std::string LastWriteError() override { return _lastFailure; }
  [[nodiscard]] std::string TakeLateFailure() override;
  void Flush() override { _worker.Flush(); }
  [[nodiscard]] bool Settled() override { return _worker.Idle(); }

 private:
  using Value = std::variant<std::string, std::int32_t, std::int64_t>;
  bool Set(std::string_view key, Value value);
  // The value of that type under the key, from memory or else once from the store; empty when
  // the key holds none of that type.
  template <typename T>
  std::optional<T> Known(std::string_view key);

  IPreferences& _inner;
  PersistenceWorker& _worker;
  // Main thread only: what a key holds, and the keys read as holding nothing of a type (a bit
  // per type: text 1, 32-bit 2, 64-bit 4).
  std::map<std::string, Value, std::less<>> _known;
  std::map<std::string, int, std::less<>> _lacking;
  int _batchDepth = 0;
  std::vector<std::pair<std::string, Value>> _batch;
  std::string _lastFailure;
};

// A files backend whose Replace goes through the same worker: the bytes are copied in and a read
// on the main thread sees them at once, until the worker has written them. Rename and Remove wait
// for the queue first, so they happen after every replace handed over before them.
class QueuedFiles final : public IFiles {
 public:
  QueuedFiles(IFiles& inner, PersistenceWorker& worker) : _inner(inner), _worker(worker) {}
  ~QueuedFiles() override { _worker.Flush(); }
  QueuedFiles(const QueuedFiles&) = delete;
  QueuedFiles& operator=(const QueuedFiles&) = delete;

  std::string FolderPath(Folder folder) override { return _inner.FolderPath(folder); }
  bool Exists(Folder folder, std::string_view name) override;
  std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder, std::string_view name) override;
  LimitedRead ReadAtMost(Folder folder, std::string_view name, std::size_t maxBytes) override;
  bool Replace(Folder folder, std::string_view name, std::span<const std::uint8_t> bytes) override;
  bool Rename(Folder folder, std::string_view from, std::string_view to) override;
  bool Remove(Folder folder, std::string_view name) override;
  std::vector<std::string> List(Folder folder) override;
  [[nodiscard]] std::string LastWriteError() override { return _lastFailure; }
  [[nodiscard]] std::string TakeLateFailure() override;
  void Flush() override { _worker.Flush(); }

 private:
  struct Pending {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::int64_t serial = 0;  // the latest replace of the file
  };
  using Key = std::pair<Folder, std::string>;
  std::shared_ptr<const std::vector<std::uint8_t>> PendingBytes(Folder folder,
                                                                std::string_view name);

  IFiles& _inner;
  PersistenceWorker& _worker;
  std::mutex _pendingLock;  // the worker drops a file's entry once written
  std::map<Key, Pending> _pending;
  std::int64_t _serial = 0;
  std::string _lastFailure;
};

}  // namespace cw
