/*
 * Checks that preferences and files written through a shared worker are readable at once, reach
 * the stores in the order handed over, and stop after a failure until it is taken.
 * QueuedPreferences and QueuedFiles sit in front of journaling stores that note each write, and a
 * gate can hold the worker so that a test sees the state before anything is stored. A set or
 * replace returns true when it is queued; a later failure comes out of TakeLateFailure(). Flush()
 * has to come before a look at the stores themselves. The last test repeats the path on the real
 * stores.
 */
#include "backends/desktop/queued_writes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "backends/headless/memory_files.hpp"
#include "backends/headless/memory_preferences.hpp"
#include "backends/headless/recording_log.hpp"

namespace cw {
namespace {

// Every write the stores below see, in the order the worker makes them.
class Journal {
 public:
  void Add(std::string event) {
    std::lock_guard lock(_lock);
    _events.push_back(std::move(event));
  }
  // Returns a copy made under the lock, because the worker may still be adding events while the
  // test compares them.
  std::vector<std::string> Events() const {
    std::lock_guard lock(_lock);
    return _events;
  }

 private:
  mutable std::mutex _lock;
  std::vector<std::string> _events;
};

// Holds every write until opened, so a test can look at the main thread's view while the worker
// is still busy with the first write.
class Gate {
 public:
  // The flag is set under the lock, so a waiter cannot check it, miss the change and then sleep
  // through the notification. The gate does not close again: later passes go straight through.
  void Open() {
    {
      std::lock_guard lock(_lock);
      _open = true;
    }
    _opened.notify_all();
  }
  // The predicate covers both a gate opened before the call and a wakeup without a notification.
  void Pass() {
    std::unique_lock lock(_lock);
    _opened.wait(lock, [this] { return _open; });
  }

 private:
  std::mutex _lock;
  std::condition_variable _opened;
  bool _open = false;
};

class JournalPreferences final : public IPreferences {
 public:
  JournalPreferences(Journal& journal, Gate* gate) : _journal(journal), _gate(gate) {}
  // Public so that a test can fill, read or fail the store directly, past the queue and the
  // journal.
  MemoryPreferences store;

  std::string GetString(std::string_view key, std::string_view d) override {
    return store.GetString(key, d);
  }
  bool SetString(std::string_view key, std::string_view value) override {
    return Note("set " + std::string(key), store.SetString(key, value));
  }
  std::int32_t GetInt(std::string_view key, std::int32_t d) override {
    return store.GetInt(key, d);
  }
  bool SetInt(std::string_view key, std::int32_t value) override {
    return Note("set " + std::string(key), store.SetInt(key, value));
  }
  std::int64_t GetLong(std::string_view key, std::int64_t d) override {
    return store.GetLong(key, d);
  }
  bool SetLong(std::string_view key, std::int64_t value) override {
    return Note("set " + std::string(key), store.SetLong(key, value));
  }
  bool HasKey(std::string_view key) override { return store.HasKey(key); }
  void BeginBatch() override {
    // Only a batch waits at the gate. Single sets are held up just by standing behind a batch in
    // the worker's queue, so a gated test has to queue a batch first.
    if (_gate != nullptr) _gate->Pass();
    _journal.Add("begin");
    store.BeginBatch();
  }
  bool EndBatch() override { return Note("commit", store.EndBatch()); }
  [[nodiscard]] std::string LastWriteError() override { return store.LastWriteError(); }

 private:
  // The store call is an argument, so it has already run when the event is added, and the event
  // can carry its result.
  bool Note(std::string event, bool ok) {
    _journal.Add(event + (ok ? "" : " failed"));
    return ok;
  }
  Journal& _journal;
  Gate* _gate;
};

class JournalFiles final : public IFiles {
 public:
  explicit JournalFiles(Journal& journal) : _journal(journal) {}
  MemoryFiles store;

  std::string FolderPath(Folder folder) override { return store.FolderPath(folder); }
  bool Exists(Folder folder, std::string_view name) override { return store.Exists(folder, name); }
  std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder, std::string_view name) override {
    return store.ReadAll(folder, name);
  }
  bool Replace(Folder folder, std::string_view name, std::span<const std::uint8_t> bytes) override {
    const bool ok = store.Replace(folder, name, bytes);
    _journal.Add("replace " + std::string(name) + (ok ? "" : " failed"));
    return ok;
  }
  // Unlike Replace, this notes the event before the call and without its result, so a failed
  // rename looks the same in the journal.
  bool Rename(Folder folder, std::string_view from, std::string_view to) override {
    _journal.Add("rename " + std::string(from));
    return store.Rename(folder, from, to);
  }
  bool Remove(Folder folder, std::string_view name) override {
    _journal.Add("remove " + std::string(name));
    return store.Remove(folder, name);
  }
  std::vector<std::string> List(Folder folder) override { return store.List(folder); }
  [[nodiscard]] std::string LastWriteError() override { return store.LastWriteError(); }

 private:
  Journal& _journal;
};

// A missing file reads as (none), which keeps it apart from an empty one.
std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

// The stores of one test, written through a worker with or without its thread.
struct Writers {
  explicit Writers(bool threaded, Gate* gate = nullptr)
      : inner(journal, gate),
        files(journal),
        worker(threaded),
        prefs(inner, worker),
        queuedFiles(files, worker) {}
  // The order matters. Members are built from top to bottom, so each one finds the ones it refers
  // to, and destroyed in reverse, so the worker finishes its writes while the stores and the
  // journal still exist.
  Journal journal;
  JournalPreferences inner;
  JournalFiles files;
  PersistenceWorker worker;
  QueuedPreferences prefs;
  QueuedFiles queuedFiles;
};

// The money save's shape: a batch, then the file that belongs with it.
void SaveStep(IPreferences& prefs, IFiles& files, std::int64_t cash) {
  PreferencesBatch batch(prefs);
  EXPECT_TRUE(prefs.SetLong("Cash", cash));
  EXPECT_TRUE(prefs.SetString("BonusTime", "t" + std::to_string(cash)));
  // The batch has to end before the file is replaced: that queues it as one write ahead of its
  // file, and a failed batch then keeps the file from being written. True is expected even in the
  // failure tests, since the store has not answered through this call.
  EXPECT_TRUE(batch.End());
  EXPECT_TRUE(files.Replace(Folder::Data, "cash.dat", AsBytes(std::to_string(cash))));
}

TEST(QueuedWrites, ReadsSeeEverySetAtOnceWhileTheWorkerIsStillBusy) {
  // Declared before the writers, so it is still there for a worker that waits on it.
  Gate gate;
  Writers w(true, &gate);
  // Before anything is queued, reads come from the store itself.
  ASSERT_TRUE(w.inner.store.SetInt("Hand", 3));
  EXPECT_EQ(w.prefs.GetInt("Hand", -1), 3);

  SaveStep(w.prefs, w.queuedFiles, 700);
  {
    // Nobody calls End() here: leaving the block hands the batch over.
    PreferencesBatch batch(w.prefs);
    EXPECT_TRUE(w.prefs.SetInt("Hand", 10));
    EXPECT_TRUE(w.prefs.SetLong("WinTotal", 9));
  }
  // A set outside a batch is a write of its own.
  EXPECT_TRUE(w.prefs.SetString("Name", "A"));
  // Nothing has reached the store: its first write waits at the gate.
  EXPECT_FALSE(w.inner.store.HasKey("Cash"));
  EXPECT_FALSE(w.files.store.Exists(Folder::Data, "cash.dat"));

  struct Case {
    std::string key;
    std::string text;  // GetString with default "-"
    std::int32_t asInt;
    std::int64_t asLong;
  };
  // A get of another type than the one set gives its default, as the stores do.
  const Case cases[] = {
      {"Cash", "-", -1, 700},   {"BonusTime", "t700", -1, -1}, {"Hand", "-", 10, -1},
      {"WinTotal", "-", -1, 9}, {"Name", "A", -1, -1},
  };
  // Each key is read as all three types. Cash was set as a long, so GetLong gives 700 while
  // GetString and GetInt give their defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(w.prefs.HasKey(c.key));
    EXPECT_EQ(w.prefs.GetString(c.key, "-"), c.text);
    EXPECT_EQ(w.prefs.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(w.prefs.GetLong(c.key, -1), c.asLong);
  }
  EXPECT_EQ(Text(w.queuedFiles.ReadAll(Folder::Data, "cash.dat")), "700");
  EXPECT_TRUE(w.queuedFiles.Exists(Folder::Data, "cash.dat"));
  // The listing also has to include a file that so far exists only in the queue.
  const std::vector<std::string> names = w.queuedFiles.List(Folder::Data);
  EXPECT_NE(std::find(names.begin(), names.end(), "cash.dat"), names.end());

  gate.Open();
  w.worker.Flush();
  EXPECT_EQ(w.inner.store.GetLong("Cash", -1), 700);
  EXPECT_EQ(w.inner.store.GetInt("Hand", -1), 10);
  EXPECT_EQ(w.inner.store.GetString("Name", "-"), "A");
  EXPECT_EQ(Text(w.files.store.ReadAll(Folder::Data, "cash.dat")), "700");
  // Two batches, one file and one single set make four: a batch counts once, however many keys it
  // sets. The direct SetInt at the start did not pass through the worker.
  EXPECT_EQ(w.worker.Applied(), 4);
  EXPECT_FALSE(w.prefs.HasKey("Missing"));
}

// Only the first read of a key goes to the store, so a frame does not wait behind a write for a
// key it has read before, present or missing.
TEST(QueuedWrites, AKeyReadOnceIsAnsweredWithoutWaitingForTheStore) {
  Writers w(true);
  ASSERT_TRUE(w.inner.store.SetInt("Hand", 3));
  ASSERT_TRUE(w.inner.store.SetString("Name", "B"));
  // A stored 0 differs from the default of -1, so a value of zero cannot pass for a missing key.
  ASSERT_TRUE(w.inner.store.SetInt("Zero", 0));
  const auto readAll = [&] {
    return std::to_string(w.prefs.GetInt("Hand", -1)) + " " + w.prefs.GetString("Name", "-") + " " +
           std::to_string(w.prefs.GetInt("Zero", -1)) + " " +
           std::to_string(w.prefs.GetInt("Missing", -1)) + " " +
           std::to_string(w.prefs.GetLong("Hand", -1));
  };
  // This first round asks the store and fills what the second round is answered from, including
  // the missing key and the read of Hand as a long.
  EXPECT_EQ(readAll(), "3 B 0 -1 -1");

  // The worker now sits inside a write, holding the store, until the gate opens.
  Gate gate;
  std::atomic<bool> opened{false};
  w.worker.Post(PersistenceWorker::Origin::kPreferences, [&]() -> std::optional<std::string> {
    gate.Pass();
    return std::nullopt;
  });
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Set before the gate opens, so a read that had to wait for the worker would find it true
    // afterwards. The second of sleep is the time the reads have to finish.
    opened = true;
    gate.Open();
  });
  EXPECT_EQ(readAll(), "3 B 0 -1 -1");
  EXPECT_FALSE(opened) << "the reads waited for the write";
  opener.join();
}

TEST(QueuedWrites, WritesAreMadeOneAfterAnotherInTheOrderHandedOver) {
  // Both modes have to give the same events, so the order does not depend on there being a thread.
  for (const bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "worker thread" : "no thread");
    Writers w(threaded);
    SaveStep(w.prefs, w.queuedFiles, 1);
    EXPECT_TRUE(w.prefs.SetInt("Speed", 2));
    SaveStep(w.prefs, w.queuedFiles, 2);
    // A rename waits for the replaces before it.
    EXPECT_TRUE(w.queuedFiles.Rename(Folder::Data, "cash.dat", "aside.dat"));
    w.worker.Flush();
    // The sets of a batch stay between its begin and commit, and each file follows its own batch.
    // Speed was set alone, so it has neither around it.
    const std::vector<std::string> expected = {
        "begin", "set Cash", "set BonusTime", "commit", "replace cash.dat", "set Speed",
        "begin", "set Cash", "set BonusTime", "commit", "replace cash.dat", "rename cash.dat",
    };
    EXPECT_EQ(w.journal.Events(), expected);
    EXPECT_EQ(Text(w.files.store.ReadAll(Folder::Data, "aside.dat")), "2");
    EXPECT_EQ(w.prefs.TakeLateFailure(), "");
    EXPECT_EQ(w.queuedFiles.TakeLateFailure(), "");
  }
}

TEST(QueuedWrites, AFailedBatchStopsTheFileBehindItUntilTheFailureIsTaken) {
  for (const bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "worker thread" : "no thread");
    Writers w(threaded);
    SaveStep(w.prefs, w.queuedFiles, 100);
    w.worker.Flush();
    w.inner.store.SetFailWrites(true);
    SaveStep(w.prefs, w.queuedFiles, 200);  // its batch fails: its file must not be written
    SaveStep(w.prefs, w.queuedFiles, 300);  // handed over before the failure was seen
    w.worker.Flush();
    w.inner.store.SetFailWrites(false);
    EXPECT_EQ(Text(w.files.store.ReadAll(Folder::Data, "cash.dat")), "100");
    EXPECT_EQ(w.inner.store.GetLong("Cash", -1), 100);
    // The batch for 200 failed and is not counted. Skipped are its file, then the batch and the
    // file for 300.
    EXPECT_EQ(w.worker.Skipped(), 3);

    EXPECT_EQ(w.queuedFiles.TakeLateFailure(), "") << "the file was skipped, not failed";
    // Taking the failure also lets writes through again, which the save of 400 below depends on.
    EXPECT_EQ(w.prefs.TakeLateFailure(), "writes are switched off");
    EXPECT_EQ(w.prefs.TakeLateFailure(), "") << "taken once";
    // Gets now show what the stores hold, not what was lost.
    EXPECT_EQ(w.prefs.GetLong("Cash", -1), 100);
    EXPECT_EQ(Text(w.queuedFiles.ReadAll(Folder::Data, "cash.dat")), "100");

    SaveStep(w.prefs, w.queuedFiles, 400);
    w.worker.Flush();
    EXPECT_EQ(w.inner.store.GetLong("Cash", -1), 400);
    EXPECT_EQ(Text(w.files.store.ReadAll(Folder::Data, "cash.dat")), "400");
  }
}

TEST(QueuedWrites, AFailedDataReplaceIsReportedAndACacheOneNeitherReportedNorBlocking) {
  Writers w(true);
  // Only the file store fails in this test; the preferences would accept each write that reaches
  // them.
  w.files.store.SetFailWrites(true);
  EXPECT_TRUE(w.queuedFiles.Replace(Folder::Cache, "picture.png", AsBytes("p")));
  EXPECT_TRUE(w.prefs.SetInt("Bet", 5));
  w.worker.Flush();
  EXPECT_EQ(w.inner.store.GetInt("Bet", -1), 5) << "a cache failure stops nothing";
  EXPECT_EQ(w.queuedFiles.TakeLateFailure(), "");

  EXPECT_TRUE(w.queuedFiles.Replace(Folder::Data, "cash.dat", AsBytes("1")));
  EXPECT_TRUE(w.prefs.SetInt("Bet", 4));
  w.worker.Flush();
  // The set of 4 stood behind the failed data file, so the store keeps the 5 from before.
  EXPECT_EQ(w.inner.store.GetInt("Bet", -1), 5) << "skipped behind the failed file";
  EXPECT_FALSE(w.queuedFiles.TakeLateFailure().empty());
  // Once the failure is taken, the queued view of the file is dropped and the store's answer
  // shows: it was never written.
  EXPECT_FALSE(w.queuedFiles.Exists(Folder::Data, "cash.dat"));
}

TEST(QueuedWrites, EndingTheWorkerFinishesEveryWriteHandedOver) {
  Journal journal;
  Gate gate;
  // Declared outside the block because it has to outlive the worker, whose destructor may be
  // waiting for this thread to open the gate.
  std::thread opener;
  {
    PersistenceWorker worker;
    for (int i = 0; i < 20; ++i) {
      // The number is captured by value, since the loop has moved on by the time the job runs. The
      // journal and the gate are captured by reference and outlive the worker.
      worker.Post(PersistenceWorker::Origin::kPreferences, [&, i]() -> std::optional<std::string> {
        gate.Pass();
        journal.Add(std::to_string(i));
        return std::nullopt;
      });
    }
    // Most likely opened while the worker is already being ended.
    opener = std::thread([&] { gate.Open(); });
  }
  opener.join();
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(std::to_string(i));
  // All twenty are there and in order, so the destructor neither drops waiting jobs nor reorders
  // them.
  EXPECT_EQ(journal.Events(), expected);
}

// On the real stores: what the worker wrote is on disk, as a fresh store on the folder reads it.
TEST(QueuedWrites, TheRealStoresHoldEveryWriteOnceFlushed) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("cw-queued-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<std::uintptr_t>(&folder)));
  // Clears what an earlier run may have left under the same name, so old data cannot be read back
  // as this run's.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  RecordingLog log;
  {
    // The stores are declared before the worker, so they are destroyed after it and are still open
    // for its last write.
    SqlitePreferences sqlite(folder.string(), log);
    DesktopFiles files(log, {folder.string(), (folder / "cache").string()});
    PersistenceWorker worker;
    QueuedPreferences prefs(sqlite, worker);
    QueuedFiles queued(files, worker);
    for (std::int64_t cash = 1; cash <= 5; ++cash) SaveStep(prefs, queued, cash * 1000);
    prefs.Flush();
  }
  // Opened once the block has closed the first stores and ended the worker, so the values come
  // from disk and not from the queued view.
  SqlitePreferences reread(folder.string(), log);
  EXPECT_EQ(reread.GetLong("Cash", -1), 5000);
  EXPECT_EQ(reread.GetString("BonusTime", "-"), "t5000");
  DesktopFiles files(log, {folder.string(), (folder / "cache").string()});
  EXPECT_EQ(Text(files.ReadAll(Folder::Data, "cash.dat")), "5000");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cw
