/*
 * Checks the range limits, repeatability and evenness of StdRandom. Fixed seeds make every test
 * but the last give the same draws on each run.
 */
#include "engine/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace cw {
namespace {

TEST(Random, StaysInsideItsHalfOpenRange) {
  StdRandom random(12345);
  struct Case {
    int lo, hi;
  };
  // {7, 8} can only give 7, and the widest pair spans more than an int can hold.
  const Case cases[] = {{0, 100}, {-5, 5}, {7, 8}, {0, 2}, {INT_MIN, INT_MAX}, {-3, -1}};
  for (const Case& c : cases) {
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      sawLow |= v == c.lo;
      sawHigh |= v == c.hi - 1;
    }
    // Widened first, as INT_MAX - INT_MIN overflows an int. Wider ranges are left out because 2000
    // draws need not reach both ends.
    if (static_cast<long long>(c.hi) - c.lo <= 100) {
      EXPECT_TRUE(sawLow && sawHigh) << c.lo << ".." << c.hi;
    }
  }
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
  StdRandom a(99);
  StdRandom b(99);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 52), b.Range(0, 52));
}

TEST(Random, UniformByChiSquare) {
  // Ten buckets, 100,000 draws: with 9 degrees of freedom the statistic exceeds 27.88 with
  // probability 0.001. A modulo-biased or off-by-one generator fails by far.
  StdRandom random(2024);
  constexpr int kBuckets = 10;
  constexpr int kDraws = 100'000;
  std::array<int, kBuckets> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, kBuckets))];
  const double expected = static_cast<double>(kDraws) / kBuckets;
  double chi = 0;
  for (int count : counts) chi += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chi, 27.88);
}

TEST(Random, FromOsGivesDifferentStreams) {
  auto a = StdRandom::FromOs();
  auto b = StdRandom::FromOs();
  int same = 0;
  // Counts draws that match at the same position; only 32 matches out of 32 fail.
  for (int i = 0; i < 32; ++i) same += a->Range(0, 1 << 30) == b->Range(0, 1 << 30);
  EXPECT_LT(same, 32);
}

}  // namespace
}  // namespace cw
