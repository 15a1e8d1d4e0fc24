#include "script_hint.hpp"

#include <optional>

#include "trainer/hint_json.hpp"

namespace cw::app {

bool ScriptHint(const Game& game, TrainerTables& trainer, std::string& json, std::string& error) {
  const model::Table& seat = game.Seat();
  if (seat.Variant() < 0 || seat.State() != rules::RoundState::kHolding || seat.Cards().empty()) {
    error = "hint needs a dealt hand, between DEAL and DRAW";
    return false;
  }
  const auto variant = static_cast<rules::GAME>(seat.Variant());
  trainer.Open(variant);
  std::optional<rules::TrainerAdvice> advice;
  if (trainer.WaitUntilReady())
    advice = trainer.Advise(seat.Cards().front(), seat.Bet(), seat.Hand());
  if (!advice) {
    error = "hint: the dealt hand is not five cards of the table's deck";
    return false;
  }
  json = HintJson(variant, *advice);
  return true;
}

}  // namespace cw::app
