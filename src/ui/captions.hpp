#pragma once

#include <string_view>

namespace cw {

// What the table's boards say besides the hands' names. The table makes these ready before they
// first show (see InitGameView), so the texts live in one place.
inline constexpr std::string_view kNoWinCaption = "NOT A WINNING HAND";
inline constexpr std::string_view kHoldHintCaption = "TAP OR SWIPE CARDS TO HOLD";
inline constexpr std::string_view kPickCaption = "SELECT HIGHER CARD";
inline constexpr std::string_view kPickWonCaption = "YOU WIN";
inline constexpr std::string_view kPickLostCaption = "GAME OVER";

// The cash meters, in coins shown as dollars (see FormatNumber).
inline constexpr std::string_view kCashFormat = "CASH: ${0:#,##0.00}";

}  // namespace cw
