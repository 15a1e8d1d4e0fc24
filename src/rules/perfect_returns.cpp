#include "rules/perfect_returns.hpp"

#include <array>

namespace cw::rules {
namespace {

// By variant number, from `cardwright analyze all`.
constexpr std::array<std::int32_t, GAMES> kReturns{
    983927,   // jacks_or_better
    979598,   // tens_or_better
    980687,   // bonus_poker
    1007620,  // deuces_wild
    978062,   // double_bonus_poker
    992555,   // aces_n_faces
    980854,   // joker_poker
    996417,   // bonus_poker_deluxe
    984345,   // double_deuces_wild
    991660,   // bonus_draw_poker
    984898,   // all_american
    1057173,  // triple_bonus_poker
    985976,   // double_joker_poker
    971083,   // white_hot_aces
    976320,   // ultra_bonus_poker
    997977,   // two_ways_royal
    994502,   // deuces_wild_bonus_poker
    992359,   // double_aces_n_faces
    990675,   // deuces_n_joker_poker
    1020343,  // double_double_aces_n_faces
    985685,   // ace_n_deuce_poker
    955254,   // ace_n_deuce_bonus_poker
};

}  // namespace

std::int32_t PerfectReturnTenThousandths(GAME game) {
  return kReturns[static_cast<std::size_t>(game)];
}

std::string PerfectReturnText(GAME game) {
  const std::int32_t tenths = (PerfectReturnTenThousandths(game) + 500) / 1000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

}  // namespace cw::rules
