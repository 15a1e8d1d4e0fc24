/*
 * Holds typed values in a map, with a second map for the writes of an open batch. The setters go
 * through Set, which picks the map by batch depth, and the getters through Find, which looks at
 * the staged map first. Batches nest, and only the outermost end moves the staged values over or
 * drops them all.
 */
#include "backends/headless/memory_preferences.hpp"

#include <utility>

namespace cw {

template <typename T>
bool MemoryPreferences::Set(std::string_view key, T value) {
  bool failed = failWrites_;
  if (const auto chosen = failKeys_.find(key); chosen != failKeys_.end()) {
    // Erased as it is used, so the following write of the same key goes through.
    failKeys_.erase(chosen);
    lastError_ = "the write of " + std::string(key) + " failed";
    failed = true;
  }
  if (failed) {
    // One refused write spoils the whole batch, even if later writes succeed.
    if (batchDepth_ > 0) batchFailed_ = true;
    return false;
  }
  (batchDepth_ > 0 ? staged_ : values_).insert_or_assign(std::string(key), Value(std::move(value)));
  return true;
}

template <typename T>
const T* MemoryPreferences::Find(std::string_view key) const {
  if (const auto staged = staged_.find(key); staged != staged_.end()) {
    // A staged value of another type gives null and hides the stored one: with int 5 stored and a
    // string staged, GetInt returns its default.
    return std::get_if<T>(&staged->second);
  }
  const auto found = values_.find(key);
  return found == values_.end() ? nullptr : std::get_if<T>(&found->second);
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

bool MemoryPreferences::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

std::int32_t MemoryPreferences::GetInt(std::string_view key, std::int32_t defaultValue) {
  const std::int32_t* value = Find<std::int32_t>(key);
  return value != nullptr ? *value : defaultValue;
}

bool MemoryPreferences::SetInt(std::string_view key, std::int32_t value) {
  return Set(key, value);
}

std::int64_t MemoryPreferences::GetLong(std::string_view key, std::int64_t defaultValue) {
  const std::int64_t* value = Find<std::int64_t>(key);
  return value != nullptr ? *value : defaultValue;
}

bool MemoryPreferences::SetLong(std::string_view key, std::int64_t value) {
  return Set(key, value);
}

bool MemoryPreferences::HasKey(std::string_view key) {
  return staged_.find(key) != staged_.end() || values_.find(key) != values_.end();
}

void MemoryPreferences::BeginBatch() {
  if (batchDepth_++ == 0) batchFailed_ = false;
}

bool MemoryPreferences::EndBatch() {
  if (batchDepth_ == 0) return true;
  // An inner end reports true even after a failed write; the outermost end gives the verdict.
  if (--batchDepth_ > 0) return true;
  if (std::exchange(failCommit_, false)) {
    lastError_ = "the batch was not committed";
    batchFailed_ = true;
  }
  // Emptied before the verdict, so after a failed batch reads see the stored values again.
  Values staged = std::exchange(staged_, {});
  if (batchFailed_) return false;
  for (auto& [key, value] : staged) values_.insert_or_assign(key, std::move(value));
  return true;
}

}  // namespace cw
