/*
 * Seeds a 64-bit generator from two device draws and maps its output onto an integer range without
 * bias.
 */
#include "engine/random.hpp"

namespace cw {

std::unique_ptr<StdRandom> StdRandom::FromOs() {
  std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  return std::make_unique<StdRandom>((high << 32) ^ low);
}

int StdRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because the distance between two ints can exceed an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                               static_cast<std::int64_t>(minInclusive));
  // Values below 2^64 mod span would make the low results more likely: draw again.
  const std::uint64_t reject = (0 - span) % span;
  // For a span of 6, 2^64 mod 6 is 4, so draws 0 to 3 are thrown away.
  std::uint64_t draw = _generator();
  while (draw < reject) draw = _generator();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(draw % span));
}

}  // namespace cw
