#pragma once

#include <string>

#include "controller/game.hpp"
#include "trainer/trainer_tables.hpp"

namespace cw::app {

// A script's `hint`: the trainer's holds of the dealt first hand, at the table's bet and hands,
// as one line of JSON. Opens the table's variant in `trainer` and waits for its tables the first
// time (built here at once where there are no threads). False with why when there is no hand.
[[nodiscard]] bool ScriptHint(const Game& game, TrainerTables& trainer, std::string& json,
                              std::string& error);

}  // namespace cw::app
