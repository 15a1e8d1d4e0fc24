#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "services/preferences.hpp"

namespace cw {

// The preference store of tests: kept in memory, typed like the real one (a get of another type
// gives the default). A batch stages its writes (read back at once) and stores them at its end,
// all or none, as the store on disk does. A test can make every set fail, one chosen set, or
// the end of a batch alone.
class MemoryPreferences final : public IPreferences {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  [[nodiscard]] bool SetString(std::string_view key, std::string_view value) override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
  [[nodiscard]] bool SetInt(std::string_view key, std::int32_t value) override;
  std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override;
  [[nodiscard]] bool SetLong(std::string_view key, std::int64_t value) override;
  [[nodiscard]] bool HasKey(std::string_view key) override;
  void BeginBatch() override;
  [[nodiscard]] bool EndBatch() override;

  // Every write fails while on.
  void SetFailWrites(bool fail) { failWrites_ = fail; }
  // The next write of `key` alone fails; a batch it is part of then stores nothing.
  void FailNextWriteOf(std::string_view key) { failKeys_.emplace(key); }
  // The next batch fails at its end, every write in it having been taken: nothing of it is
  // stored.
  void FailNextCommit() { failCommit_ = true; }
  [[nodiscard]] std::string LastWriteError() override {
    return failWrites_ ? "writes are switched off" : lastError_;
  }
  void Clear() { values_.clear(); }
  std::size_t Size() const { return values_.size(); }

 private:
  using Value = std::variant<std::string, std::int32_t, std::int64_t>;
  using Values = std::map<std::string, Value, std::less<>>;
  template <typename T>
  [[nodiscard]] bool Set(std::string_view key, T value);
  template <typename T>
  const T* Find(std::string_view key) const;

  Values values_;
  Values staged_;  // the open batch's writes
  std::set<std::string, std::less<>> failKeys_;
  std::string lastError_;
  bool failWrites_ = false;
  bool failCommit_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
};

}  // namespace cw
