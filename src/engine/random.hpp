#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>

namespace cw {

// The engine's source of chance. The rules and the controller draw through this interface, so a
// test can install a seeded generator and replay a run.
class IRandom {
 public:
  virtual ~IRandom() = default;
  // A uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// 64-bit Mersenne twister with rejection sampling, so every value of a range is equally likely.
class StdRandom final : public IRandom {
 public:
  explicit StdRandom(std::uint64_t seed) : _generator(seed) {}
  // Seeded from the operating system's entropy.
  static std::unique_ptr<StdRandom> FromOs();

  int Range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937_64 _generator;
};

// Where each round's seed comes from: 32 fresh bytes at every call.
class ISeedSource {
 public:
  virtual ~ISeedSource() = default;
  virtual std::array<std::uint8_t, 32> NextSeed() = 0;
};

// The system's secure random source (libsodium's randombytes_buf).
class SecureSeedSource final : public ISeedSource {
 public:
  std::array<std::uint8_t, 32> NextSeed() override;
};

// The same seeds again for the same number, so a scripted run deals what it dealt before.
class SequenceSeedSource final : public ISeedSource {
 public:
  explicit SequenceSeedSource(std::uint64_t seed) : _generator(seed) {}
  std::array<std::uint8_t, 32> NextSeed() override;

 private:
  std::mt19937_64 _generator;
};

}  // namespace cw
