/*
 * Turns a key's name into a Key by lowercasing a copy and scanning a small fixed table; a name
 * that is not there gives an empty result.
 */
#include "engine/key_input.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace cw {

std::optional<Key> KeyFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Key>, 12> kNames{{
      {"space", Key::Space},
      {"enter", Key::Enter},
      {"1", Key::Digit1},
      {"2", Key::Digit2},
      {"3", Key::Digit3},
      {"4", Key::Digit4},
      {"5", Key::Digit5},
      {"b", Key::B},
      {"d", Key::D},
      {"h", Key::H},
      {"m", Key::M},
      {"s", Key::S},
  }};
  std::string lower(name);
  // tolower is undefined for negative values, so each char goes through unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [text, key] : kNames) {
    if (lower == text) return key;
  }
  return std::nullopt;
}

}  // namespace cw
