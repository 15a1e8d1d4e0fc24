#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cw::rules {

// The 256 bits every card of one round comes from.
using RoundSeed = std::array<std::uint8_t, 32>;
using Sha256Digest = std::array<std::uint8_t, 32>;

// 64 lowercase hex digits, the text the commitment is made of and the history shows.
std::string HexText(std::span<const std::uint8_t> bytes);
std::string SeedHex(const RoundSeed& seed);
// A seed back from its 64 hex digits (either case); nothing for any other text.
std::optional<RoundSeed> SeedFromHex(std::string_view hex);

// SHA-256 of the seed's hex text: what the game shows before the deal, so that the seed
// revealed after the round can be checked against it with any SHA-256 tool.
Sha256Digest Commitment(const RoundSeed& seed);
std::string CommitmentHex(const RoundSeed& seed);

// The round's stream of chance: the bytes of randombytes_buf_deterministic (ChaCha20 keyed by
// the seed), read four at a time. A card index below `count` is the next little-endian 32-bit
// word u taken modulo count, with the words at or above 2^32 - (2^32 mod count) skipped so
// that every index is equally likely. Meets RandomSource.
class SeedStream {
 public:
  explicit SeedStream(const RoundSeed& seed);

  int Range(int minInclusive, int maxExclusive);
  // Words taken so far, skipped ones included.
  std::size_t WordsUsed() const { return _used / 4; }

 private:
  std::uint32_t NextWord();

  RoundSeed _seed;
  std::vector<std::uint8_t> _bytes;
  std::size_t _used = 0;
};

}  // namespace cw::rules
