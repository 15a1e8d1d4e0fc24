#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw::ui {

// How the denomination picker offers one denomination to a player with `cash` coins playing
// `hand` hands at `bet` credits a hand.
struct DenomChoice {
  std::int64_t coins = 0;
  // Greyed out when false: one credit per hand costs more than the cash. The smallest is always
  // offered, since the deal itself refuses a bet the cash cannot cover.
  bool available = true;
  // Yellow: one credit per hand fits the cash, the current bet does not.
  bool lowersBet = false;
  // The denomination in play: drawn in the highlight colour (when offered) with a marker.
  bool current = false;
  friend bool operator==(const DenomChoice&, const DenomChoice&) = default;
};
std::vector<DenomChoice> DenomChoices(std::span<const std::int64_t> denoms, std::int64_t cash,
                                      int hand, int bet, std::int64_t current = 0);

// The two pickers over the table: a dimmer with a panel, its close button and title, built as the
// last child of `view`; each returns its dimmer. Tapping a choice runs `click`, then `select` with
// the choice's index, then destroys the dimmer (at the end of that frame); so does the close
// button, without a choice. The current value's button is drawn in the highlight colour
// ("Images/bt_blue") and carries the marker "Current", a check in its corner.
Object* BuildDenomPicker(Engine& engine, Object* view, const PopupFrame& frame,
                         std::span<const DenomChoice> choices, std::function<void()> click,
                         std::function<void(std::size_t)> select, std::function<void()> moreCoins);
Object* BuildHandPicker(Engine& engine, Object* view, const PopupFrame& frame,
                        std::span<const int> hands, std::function<void()> click,
                        std::function<void(std::size_t)> select, int current = 0);

}  // namespace cw::ui
