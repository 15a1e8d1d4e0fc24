#include "script_hint.hpp"

#include <optional>

#include "trainer/hint_json.hpp"

namespace cw::app {

bool ScriptHint(const Game& game, TrainerTables& trainer, std::string& json, std::string& error) {
  if (game._game < 0 || game._state != rules::RoundState::kHolding || game._cards.empty()) {
    error = "hint needs a dealt hand, between DEAL and DRAW";
    return false;
  }
  const auto variant = static_cast<rules::GAME>(game._game);
  trainer.Open(variant);
  std::optional<rules::TrainerAdvice> advice;
  if (trainer.WaitUntilReady()) advice = trainer.Advise(game._cards.front(), game._bet, game._hand);
  if (!advice) {
    error = "hint: the dealt hand is not five cards of the table's deck";
    return false;
  }
  json = HintJson(variant, *advice);
  return true;
}

}  // namespace cw::app
