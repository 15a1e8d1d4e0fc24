#pragma once

#include <functional>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw::ui {

// What the options popup shows and what its controls do. Each switch's action gets the new
// value; the switches start at the stored values without running their actions.
struct OptionsContent {
  bool sound = true;
  bool ambient = true;
  bool autoHold = true;
  bool trainer = false;
  std::string_view version;     // shown after a "v"
  std::function<void()> click;  // the close button's click
  std::function<void(bool)> onSound;
  std::function<void(bool)> onAmbient;
  std::function<void(bool)> onAutoHold;
  std::function<void()> onAchievement;
  std::function<void()> onLeaderboard;
  std::function<void()> onRateNow;
  std::function<void(bool)> onTrainer;
  std::function<void()> onTrainerStats;  // without it, no TRAINER STATS button
};

// The options popup as the last child of `view` (the lobby's or the table's root): the sound,
// ambient, auto-hold and trainer switches, the trainer's session panel, the game-service buttons,
// the rating invitation and the version. The panel stays open after its buttons; the close button
// destroys it whole at the end of that frame. Returns its dimmer.
Object* BuildOptions(Engine& engine, Object* view, const PopupFrame& frame, OptionsContent content);

}  // namespace cw::ui
