/*
 * Turns a round's seed into its hex text, its SHA-256 commitment and a repeatable stream of
 * indexes. The commitment and the stream both start libsodium before they call it. SeedStream
 * makes its bytes in blocks and hands them out as 32-bit words, which Range reduces to an index.
 */
#include "rules/round_seed.hpp"

#include <sodium.h>

#include <algorithm>

namespace cw::rules {

namespace {

constexpr std::size_t kFirstBlock = 2048;

void StartSodium() {
  // Idempotent and thread-safe; the hash and the stream need no more than this.
  [[maybe_unused]] static const int started = sodium_init();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::string SeedHex(const RoundSeed& seed) {
  return HexText(seed);
}

std::optional<RoundSeed> SeedFromHex(std::string_view hex) {
  RoundSeed seed{};
  // With the length settled first, the digit reads below stay inside the text.
  if (hex.size() != seed.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < seed.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    seed[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return seed;
}

Sha256Digest Commitment(const RoundSeed& seed) {
  StartSodium();
  // The hash covers the 64 lowercase digits, not the 32 raw bytes; uppercase digits would give
  // another digest.
  const std::string text = SeedHex(seed);
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  return digest;
}

std::string CommitmentHex(const RoundSeed& seed) {
  return HexText(Commitment(seed));
}

SeedStream::SeedStream(const RoundSeed& seed) : _seed(seed) {
  static_assert(sizeof(RoundSeed) == randombytes_SEEDBYTES);
  StartSodium();
}

std::uint32_t SeedStream::NextWord() {
  if (_used + 4 > _bytes.size()) {
    // The stream is ChaCha20's key stream, so a longer buffer begins with the shorter one.
    _bytes.resize(std::max(kFirstBlock, _bytes.size() * 2));
    // The buffer is made again from its start, so the bytes before _used come out unchanged and
    // reading goes on where it stopped.
    randombytes_buf_deterministic(_bytes.data(), _bytes.size(), _seed.data());
  }
  const std::uint8_t* at = _bytes.data() + _used;
  _used += 4;
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

int SeedStream::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range gives its lower end and takes no word from the stream.
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                static_cast<std::int64_t>(minInclusive));
  constexpr std::uint64_t kWords = std::uint64_t{1} << 32;
  // For 47 cards, 2^32 mod 47 is 42, so the limit is 4294967254 and the top 42 words are skipped.
  // A count of 1 skips none but still takes a word.
  const std::uint64_t limit = kWords - kWords % count;
  std::uint64_t word = NextWord();
  while (word >= limit) word = NextWord();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(word % count));
}

}  // namespace cw::rules
