#pragma once

#include <functional>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw::ui {

// What the options popup shows and what its controls do. Each switch's action gets the new
// value; the switches start at the stored values without running their actions. A button whose
// action is empty is left out.
struct OptionsContent {
  bool sound = true;
  bool ambient = true;
  bool autoHold = true;
  bool fourColour = false;
  bool trainer = false;
  int speed = 4;                // 1 to 4, shown beside SPEED
  std::string_view version;     // shown after a "v"
  std::function<void()> click;  // the close button's click
  std::function<void(bool)> onSound;
  std::function<void(bool)> onAmbient;
  std::function<void(bool)> onAutoHold;
  std::function<void(bool)> onFourColour;
  std::function<void(bool)> onTrainer;
  // Steps the speed and answers the new one, which SPEED then shows.
  std::function<int()> onSpeed;
  // BET MAX, over the table only; greyed out and inert unless enabled.
  std::function<void()> onBetMax;
  bool betMaxEnabled = false;
  std::function<void()> onHistory;
  // STRATEGY, over a table only: the open table's chart.
  std::function<void()> onStrategy;
  std::function<void()> onTrainerStats;
  std::function<void()> onAchievement;
  std::function<void()> onLeaderboard;
  std::function<void()> onRateNow;
};

// The panel's size: it fits the safe area above the banner of every device profile (the
// reference phone leaves the least, 1036 units).
inline constexpr Vec2 kOptionsPanel{580, 930};
// Turned: the switches on the left, the buttons and the rating on the right.
inline constexpr Vec2 kOptionsPanelTurned{1100, 480};

// The options popup as the last child of `view` (the lobby's or the table's root): HISTORY by the
// title; the switches and SPEED in two columns; BET MAX and the trainer's statistics; the
// game-service buttons; the rating invitation and the version. The panel stays open after its
// buttons; the close button destroys it whole at the end of that frame. Returns its dimmer.
Object* BuildOptions(Engine& engine, Object* view, const PopupFrame& frame, OptionsContent content);

}  // namespace cw::ui
