#pragma once

#include <string>
#include <vector>

#include "services/history.hpp"
#include "services/log.hpp"

namespace cw {

// A history row is read back from a file anyone can edit: before a card of it indexes a table or
// a number of it enters a sum, it is checked to be a round the game could have written.

// Empty when `round` is such a round; else what is wrong with it, in a few words.
[[nodiscard]] std::string RoundProblem(const RoundRecord& round);

// The rounds the game could have written, in their order; each other one is left out with a log
// line naming its id and what is wrong with it.
[[nodiscard]] std::vector<RoundRecord> CheckedRounds(std::vector<RoundRecord> rounds, ILog& log);

}  // namespace cw
