#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "services/preferences.hpp"

namespace cw {

// The preference store of tests: kept in memory, typed like the real one (a get of another type
// gives the default). A test can make every set fail.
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

  void SetFailWrites(bool fail) { failWrites_ = fail; }
  [[nodiscard]] std::string LastWriteError() override {
    return failWrites_ ? "writes are switched off" : "";
  }
  void Clear() { values_.clear(); }
  std::size_t Size() const { return values_.size(); }

 private:
  using Value = std::variant<std::string, std::int32_t, std::int64_t>;
  template <typename T>
  [[nodiscard]] bool Set(std::string_view key, T value);
  template <typename T>
  const T* Find(std::string_view key) const;

  std::map<std::string, Value, std::less<>> values_;
  bool failWrites_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
};

}  // namespace cw
