#pragma once

namespace cw {

// How a rewarded ad's show ended, so the player can be told why nothing was paid.
enum class RewardedOutcome {
  Completed,    // watched to the end: the reward is earned
  ClosedEarly,  // shown, but closed or skipped before its end
  NotShown,     // none was ready, or it failed to show
};

}  // namespace cw
