#pragma once

#include <string>

#include "controller/game.hpp"

namespace cw::app {

// A script's `hint`: the trainer's holds of the dealt first hand, at the table's bet and hands,
// as one line of JSON, from the game's own trainer (its tables waited for, or built at once
// where there are no threads). False with why when there is no dealt hand.
[[nodiscard]] bool ScriptHint(Game& game, std::string& json, std::string& error);

}  // namespace cw::app
