/*
 * Turns the trainer's advice for the hand now held into JSON; each refusal fills error and leaves
 * json as it was.
 */
#include "script_hint.hpp"

#include <optional>

#include "controller/trainer_session.hpp"
#include "trainer/hint_json.hpp"

namespace cw::app {

bool ScriptHint(Game& game, std::string& json, std::string& error) {
  const model::Table& seat = game.Seat();
  if (seat.Variant() < 0 || seat.State() != rules::RoundState::kHolding || seat.Cards().empty()) {
    error = "hint needs a dealt hand, between DEAL and DRAW";
    return false;
  }
  const std::optional<rules::TrainerAdvice> advice = game.Trainer().AdviseDealt();
  if (!advice) {
    error = "hint: the dealt hand is not five cards of the table's deck";
    return false;
  }
  // The cast relies on the test above, which has already refused a negative variant.
  json = HintJson(static_cast<rules::GAME>(seat.Variant()), *advice);
  return true;
}

}  // namespace cw::app
