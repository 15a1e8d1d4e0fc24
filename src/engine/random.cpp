/*
 * Supplies whole numbers in a range and 32-byte seeds, each either from system entropy or from a
 * seeded generator whose results can be repeated.
 */
#include "engine/random.hpp"

#include <sodium.h>

namespace cw {

std::unique_ptr<StdRandom> StdRandom::FromOs() {
  std::random_device device;
  // Held in 64 bits so that shifting by 32 keeps the bits.
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  return std::make_unique<StdRandom>((high << 32) ^ low);
}

int StdRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, because the distance between two ints can exceed an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                               static_cast<std::int64_t>(minInclusive));
  // Values below 2^64 mod span would make the low results more likely: draw again.
  const std::uint64_t reject = (0 - span) % span;
  // For a span of 6, 2^64 mod 6 is 4, so draws 0 to 3 are repeated and the rest divide evenly.
  std::uint64_t draw = _generator();
  while (draw < reject) draw = _generator();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(draw % span));
}

std::array<std::uint8_t, 32> SecureSeedSource::NextSeed() {
  // Idempotent; randombytes_buf itself never fails once the library has started.
  [[maybe_unused]] static const int started = sodium_init();
  std::array<std::uint8_t, 32> seed{};
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

std::array<std::uint8_t, 32> SequenceSeedSource::NextSeed() {
  std::array<std::uint8_t, 32> seed{};
  for (std::size_t i = 0; i < seed.size(); i += 8) {
    const std::uint64_t word = _generator();
    // Lowest byte first by shifting, so the seed does not depend on the machine's byte order.
    for (std::size_t b = 0; b < 8; ++b) seed[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return seed;
}

}  // namespace cw
