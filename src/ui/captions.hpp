#pragma once

#include <string_view>

namespace cw {

// What the table's boards say besides the hands' names. The table makes these ready before they
// first show (see the table builder), so the texts live in one place.
inline constexpr std::string_view kNoWinCaption = "NOT A WINNING HAND";
inline constexpr std::string_view kHoldHintCaption = "TAP OR SWIPE CARDS TO HOLD";
inline constexpr std::string_view kPickCaption = "SELECT HIGHER CARD";
inline constexpr std::string_view kPickWonCaption = "YOU WIN";
inline constexpr std::string_view kPickLostCaption = "GAME OVER";
// The double-up's plates on the dealer's card and on the one picked.
inline constexpr std::string_view kDealerMarkCaption = "DEALER";
inline constexpr std::string_view kPickedMarkCaption = "YOUR CARD";

// The bonus-ready prompt and the ad reward's dialogs. kAdRewardMessage is the name by which a
// result delivered from outside the program pays the ad reward.
inline constexpr std::string_view kBonusPromptTitle = "BONUS COINS READY";
inline constexpr std::string_view kBonusPromptBody =
    "Your free FREE BONUS COINS are now available! Collect them now!";
inline constexpr std::string_view kBonusPromptConfirm = "COLLECT";
inline constexpr std::string_view kBonusPromptCancel = "CANCEL";
inline constexpr std::string_view kAdRewardTitle = "COIN REWARDED";
inline constexpr std::string_view kAdRewardMessage = "GetAdReward";
inline constexpr std::string_view kAdVideoTitle = "FREE COINS";
inline constexpr std::string_view kAdVideoMissingBody = "NO VIDEO RIGHT NOW";

// The cash meters, in coins shown as dollars (see FormatNumber).
inline constexpr std::string_view kCashFormat = "CASH: ${0:#,##0.00}";

}  // namespace cw
