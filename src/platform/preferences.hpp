#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cw {

// The persistent key-value store of settings and statistics. A get returns the given default when
// the key is missing, holds another type, or cannot be read; a set returns true once the value is
// stored durably (false: it was not stored, and the old value, if any, is kept).
class IPreferences {
 public:
  virtual ~IPreferences() = default;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
  virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
  virtual std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) = 0;
  virtual bool SetLong(std::string_view key, std::int64_t value) = 0;
  // True when the key holds a readable value of any type.
  virtual bool HasKey(std::string_view key) = 0;
};

// Booleans are kept as the texts "True" and "False".
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";
inline std::string_view BoolText(bool value) {
  return value ? kTrueText : kFalseText;
}
// Case-insensitive, surrounding blanks ignored; anything else is not a boolean.
std::optional<bool> ParseBoolText(std::string_view text);

}  // namespace cw
