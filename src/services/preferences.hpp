#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw {

// The persistent key-value store of settings and statistics. A get returns the given default when
// the key is missing, holds another type, or cannot be read; a set returns true once the value is
// stored durably (false: it was not stored, and the old value, if any, is kept).
//
// Sets between BeginBatch and EndBatch are stored together: each returns true once it is part of
// the batch (gets already see it), and EndBatch returns true once all of them are durable. A
// crash before that keeps none of them. One durable step costs about what one set costs, so a
// frame that stores several values does it in a batch. Batches do not nest: a BeginBatch inside
// one joins it.
class IPreferences {
 public:
  virtual ~IPreferences() = default;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  [[nodiscard]] virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
  [[nodiscard]] virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
  virtual std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) = 0;
  [[nodiscard]] virtual bool SetLong(std::string_view key, std::int64_t value) = 0;
  // True when the key holds a readable value of any type.
  [[nodiscard]] virtual bool HasKey(std::string_view key) = 0;
  virtual void BeginBatch() = 0;
  // False when any set of the batch was not stored.
  [[nodiscard]] virtual bool EndBatch() = 0;
  // Why the last set or batch that was not stored failed, in a few words for the player (the
  // store's own wording); empty when it does not know.
  [[nodiscard]] virtual std::string LastWriteError() { return {}; }

  // A store that hands its writes to another thread answers a set or batch once it is handed
  // over, and tells of a write that then failed here: the first such reason since the last
  // take, or empty. A store that writes at once never has one.
  [[nodiscard]] virtual std::string TakeLateFailure() { return {}; }
  // Returns once every write handed over so far is durable or has failed.
  virtual void Flush() {}
  // Whether every write handed over so far is durable or has failed, without waiting: what the
  // player sees next may wait for it. A store that writes at once always is.
  [[nodiscard]] virtual bool Settled() { return true; }
};

// A batch for the length of a scope; End() ends it early and tells whether it was stored.
class PreferencesBatch {
 public:
  explicit PreferencesBatch(IPreferences& preferences) : _preferences(preferences) {
    _preferences.BeginBatch();
  }
  ~PreferencesBatch() {
    // A scope left without End() does not ask how the batch went; it still lands whole or not.
    if (!_ended) static_cast<void>(_preferences.EndBatch());
  }
  PreferencesBatch(const PreferencesBatch&) = delete;
  PreferencesBatch& operator=(const PreferencesBatch&) = delete;
  [[nodiscard]] bool End() {
    if (_ended) return true;
    _ended = true;
    return _preferences.EndBatch();
  }

 private:
  IPreferences& _preferences;
  bool _ended = false;
};

// Booleans are kept as the texts "True" and "False".
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";
inline std::string_view BoolText(bool value) {
  return value ? kTrueText : kFalseText;
}
// Case-insensitive, surrounding blanks ignored; anything else is not a boolean.
[[nodiscard]] std::optional<bool> ParseBoolText(std::string_view text);

}  // namespace cw
