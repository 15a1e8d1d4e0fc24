#pragma once

#include <string>
#include <utility>

#include "services/platform.hpp"

namespace cw {

// Stands between the game and its durable stores (the preference store, the data folder's files
// and the history of rounds) and remembers when a save fails, with the store's reason, so the
// game can tell the player. Every call goes on to the store as it is: a failed save is simply
// tried again at the next one. A store that writes on another thread reports its failures later;
// TakeFailure, called once per frame, collects them.
class SaveWatch {
 public:
  explicit SaveWatch(const Platform& platform);
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  // The bundle with the watched stores in place of the originals; valid as long as this object.
  const Platform& Watched() const { return _watched; }

  struct Failure {
    std::string reason;    // never empty once a save failed
    bool history = false;  // only the history of rounds failed: the coins are stored
  };
  // A save failed since the last Take: its reason; else an empty reason. Clears it.
  [[nodiscard]] Failure TakeFailure();
  // True once after TakeFailure found a write that failed after it had been handed over: what
  // the game believes is on disk must then be read again.
  [[nodiscard]] bool TakeLateFailureSeen() { return std::exchange(_lateFailure, false); }
  // Returns once every handed-over write is durable or has failed.
  void Flush();
  // A failure the stores cannot see themselves (the browser keeping none of the data folder),
  // told as a failed save.
  void Report(std::string reason) { Failed(std::move(reason)); }

 private:
  class Preferences final : public IPreferences {
   public:
    Preferences(IPreferences& inner, SaveWatch& watch) : _inner(inner), _watch(watch) {}
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
      return _inner.GetString(key, defaultValue);
    }
    bool SetString(std::string_view key, std::string_view value) override {
      return Saved(_inner.SetString(key, value));
    }
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
      return _inner.GetInt(key, defaultValue);
    }
    bool SetInt(std::string_view key, std::int32_t value) override {
      return Saved(_inner.SetInt(key, value));
    }
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override {
      return _inner.GetLong(key, defaultValue);
    }
    bool SetLong(std::string_view key, std::int64_t value) override {
      return Saved(_inner.SetLong(key, value));
    }
    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    void BeginBatch() override { _inner.BeginBatch(); }
    bool EndBatch() override { return Saved(_inner.EndBatch()); }
    [[nodiscard]] std::string LastWriteError() override { return _inner.LastWriteError(); }
    [[nodiscard]] std::string TakeLateFailure() override { return _inner.TakeLateFailure(); }
    void Flush() override { _inner.Flush(); }
    [[nodiscard]] bool Settled() override { return _inner.Settled(); }

   private:
    bool Saved(bool ok);
    IPreferences& _inner;
    SaveWatch& _watch;
  };

  class Files final : public IFiles {
   public:
    Files(IFiles& inner, SaveWatch& watch) : _inner(inner), _watch(watch) {}
    std::string FolderPath(Folder folder) override { return _inner.FolderPath(folder); }
    bool Exists(Folder folder, std::string_view name) override {
      return _inner.Exists(folder, name);
    }
    std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder,
                                                     std::string_view name) override {
      return _inner.ReadAll(folder, name);
    }
    LimitedRead ReadAtMost(Folder folder, std::string_view name, std::size_t maxBytes) override {
      return _inner.ReadAtMost(folder, name, maxBytes);
    }
    bool Replace(Folder folder, std::string_view name,
                 std::span<const std::uint8_t> bytes) override;
    bool Rename(Folder folder, std::string_view from, std::string_view to) override {
      return _inner.Rename(folder, from, to);
    }
    bool Remove(Folder folder, std::string_view name) override {
      return _inner.Remove(folder, name);
    }
    std::vector<std::string> List(Folder folder) override { return _inner.List(folder); }
    [[nodiscard]] std::string LastWriteError() override { return _inner.LastWriteError(); }
    [[nodiscard]] std::string TakeLateFailure() override { return _inner.TakeLateFailure(); }
    void Flush() override { _inner.Flush(); }

   private:
    IFiles& _inner;
    SaveWatch& _watch;
  };

  // Only the round's row and its picks: what the history screen and the fairness check read.
  class History final : public IHistory {
   public:
    History(IHistory& inner, SaveWatch& watch) : _inner(inner), _watch(watch) {}
    std::optional<std::int64_t> Append(const RoundRecord& round) override;
    bool AddPick(std::int64_t id, const DoublePick& pick, std::int64_t cashAfter) override;
    std::vector<RoundRecord> ReadLast(std::size_t count) override { return _inner.ReadLast(count); }
    bool Clear() override { return _inner.Clear(); }
    bool AppendDeal(const DealRecord& deal, const IDealTally& tally) override {
      return _inner.AppendDeal(deal, tally);
    }
    std::optional<DealTallyRead> ReadDealTally(const IDealTally& tally) override {
      return _inner.ReadDealTally(tally);
    }
    bool RevealSeed(std::int64_t roundId, const std::string& seed) override {
      return _inner.RevealSeed(roundId, seed);
    }
    std::vector<DealRecord> ReadDeals(std::size_t count) override {
      return _inner.ReadDeals(count);
    }

   private:
    IHistory& _inner;
    SaveWatch& _watch;
  };

  void Failed(std::string reason, bool history = false);

  Preferences _preferences;
  Files _files;
  History _history;
  Platform _watched;
  Failure _failure;
  bool _lateFailure = false;
};

}  // namespace cw
