#pragma once

#include <cstdint>
#include <string_view>

// The rating prompt: when it is offered and what it says.
namespace cw {

inline constexpr std::string_view kReviewTitle = "Enjoying Video Poker?";
inline constexpr std::string_view kReviewBody =
    "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>";

// For a return to the lobby: `draw` is one draw of 0..99, offered when it is 4 or less (one
// return in twenty), the player has not chosen to rate, and more than 30 rounds were played in
// this version.
[[nodiscard]] bool ShouldOfferReview(int draw, bool isReview, std::int32_t playCount);

}  // namespace cw
