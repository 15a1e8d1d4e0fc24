#pragma once

#include "backends/web/sync_schedule.hpp"
#include "services/preferences.hpp"

namespace cw {

// The preference store of the browser: another store (SQLite in the memory-backed data folder)
// whose every stored set, or stored batch, is followed by a sync to IndexedDB.
class SyncedPreferences final : public IPreferences {
 public:
  SyncedPreferences(IPreferences& inner, SyncSchedule& schedule)
      : _inner(inner), _schedule(schedule) {}

  std::string GetString(std::string_view key, std::string_view defaultValue) override {
    return _inner.GetString(key, defaultValue);
  }
  bool SetString(std::string_view key, std::string_view value) override {
    return Stored(_inner.SetString(key, value));
  }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    return _inner.GetInt(key, defaultValue);
  }
  bool SetInt(std::string_view key, std::int32_t value) override {
    return Stored(_inner.SetInt(key, value));
  }
  std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override {
    return _inner.GetLong(key, defaultValue);
  }
  bool SetLong(std::string_view key, std::int64_t value) override {
    return Stored(_inner.SetLong(key, value));
  }
  bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
  void BeginBatch() override;
  bool EndBatch() override;
  [[nodiscard]] std::string LastWriteError() override { return _inner.LastWriteError(); }
  // Every write of the page is in IndexedDB once a sync after it completed; a storage that
  // refuses them will not settle by waiting.
  [[nodiscard]] bool Settled() override {
    return _schedule.Failed() || _schedule.DurableCount() >= _schedule.WrittenCount();
  }

 private:
  bool Stored(bool ok);

  IPreferences& _inner;
  SyncSchedule& _schedule;
  int _depth = 0;
  bool _batchWrote = false;
};

}  // namespace cw
