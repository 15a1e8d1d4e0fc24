#include "rewards/rating.hpp"

namespace cw {

namespace {
constexpr int kReviewChanceBound = 4;
constexpr std::int32_t kReviewMinPlayCount = 30;
}  // namespace

bool ShouldOfferReview(int draw, bool isReview, std::int32_t playCount) {
  return draw <= kReviewChanceBound && !isReview && playCount > kReviewMinPlayCount;
}

}  // namespace cw
