#pragma once

#include <string>

#include "rules/trainer.hpp"
#include "rules/variants.hpp"

namespace cw {

// One dealt hand's 32 holds as one line of JSON, best first at the bet:
//   {"variant": "jacks_or_better", "bet": 5, "hands": 10, "dealt": [314, 313, 312, 311, 310],
//    "best": "01234", "holds": [{"hold": "01234", "cards": [314, 313, 312, 311, 310],
//    "per_credit_at_5": 800.000000, "per_credit_at_1": 250.000000, "draws": 1,
//    "expected": "4000.00", "mistake": false, "cost": "0.00"}, ...]}
// "hold" marks the held positions by digit and the others by "-"; the per-credit figures have
// the six decimals of `cardwright analyze --hand`; "expected" is one hand's pay in credits at the
// bet and "cost" the whole round's loss against the best hold, both to the hundredth.
std::string HintJson(rules::GAME game, const rules::TrainerAdvice& advice);

// "01-3-": the held positions of a mask.
std::string HoldPositionsText(unsigned mask);

}  // namespace cw
