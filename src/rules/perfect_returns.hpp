#pragma once

#include <cstdint>
#include <string>

#include "rules/variants.hpp"

namespace cw::rules {

// A variant's return under perfect play at the maximum bet, as `cardwright analyze` computes it,
// in ten-thousandths of a per cent (983927: 98.3927%), rounded to the nearest. Kept as a table
// rather than analysed at start-up; a test holds it to the analyzer.
std::int32_t PerfectReturnTenThousandths(GAME game);

// The return as the table chooser shows it, "99.5%": to the nearest tenth of a per cent, halves
// up, from the kept value above.
std::string PerfectReturnText(GAME game);

}  // namespace cw::rules
