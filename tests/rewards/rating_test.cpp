/*
 * Tabulates ShouldOfferReview on both sides of each limit.
 */
#include "rewards/rating.hpp"

#include <gtest/gtest.h>

namespace cw {
namespace {

TEST(RatingPrompt, OfferedOnALowDrawAfterMoreThanThirtyRoundsUntilThePlayerRates) {
  struct Case {
    int draw;
    bool isReview;
    std::int32_t playCount;
    bool offered;
  };
  // A draw of 4 is offered and 5 is not, 31 rounds are enough and 30 are not, and isReview refuses
  // even at draw 0.
  const Case cases[] = {
      {0, false, 31, true},  {4, false, 31, true}, {5, false, 31, false}, {99, false, 1000, false},
      {0, false, 30, false}, {0, false, 0, false}, {0, true, 31, false},  {4, true, 1000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldOfferReview(c.draw, c.isReview, c.playCount), c.offered)
        << "draw " << c.draw << ", rated " << c.isReview << ", rounds " << c.playCount;
  }
}

}  // namespace
}  // namespace cw
