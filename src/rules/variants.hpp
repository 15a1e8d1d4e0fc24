#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cw::rules {

// The variant number: in the saved settings, the play counters and the lobby order.
enum class GAME : int {
  jacks_or_better,
  tens_or_better,
  bonus_poker,
  deuces_wild,
  double_bonus_poker,
  aces_n_faces,
  joker_poker,
  bonus_poker_deluxe,
  double_deuces_wild,
  bonus_draw_poker,
  all_american,
  triple_bonus_poker,
  double_joker_poker,
  white_hot_aces,
  ultra_bonus_poker,
  two_ways_royal,
  deuces_wild_bonus_poker,
  double_aces_n_faces,
  deuces_n_joker_poker,
  double_double_aces_n_faces,
  ace_n_deuce_poker,
  ace_n_deuce_bonus_poker,
};

inline constexpr int GAMES = 22;
inline constexpr int MAXBET = 5;

// One row of a pay table: the hand type, its pay per credit, its pay for a bet of MAXBET.
struct PayRow {
  int type;
  int unit;
  int full;
};

struct VariantInfo {
  std::string_view name;
  bool isDeuce;
  int isJoker;
  std::span<const PayRow> rows;
};

// The constant description of a variant.
const VariantInfo& Variant(GAME game);

// The enumeration name, e.g. "double_double_aces_n_faces".
std::string_view GameName(GAME game);

// A GAME from its enumeration name; empty for an unknown name.
std::optional<GAME> FindGame(std::string_view name);

// The display title: "_" to " ", " n " to " & ", "double double" to "d'ble double", upper case.
std::string Title(GAME game);

// The variant fields as the controller keeps them; a fresh load starts from no wild deuces and
// no jokers, so nothing of the previous variant survives.
struct VariantFields {
  bool isDeuce = false;
  int isJoker = 0;
  std::vector<int> reward_type;
  std::vector<int> reward_unit;
  std::vector<int> reward_full;
};

VariantFields LoadVariant(GAME game);

// Pay of one hand in `row` at a bet of `bet` credits (1..MAXBET): the row's full pay at MAXBET,
// else the bet times its pay per credit.
[[nodiscard]] long long RowPay(std::span<const int> reward_unit, std::span<const int> reward_full,
                               int row, int bet);
[[nodiscard]] long long RowPay(const VariantFields& variant, int row, int bet);

}  // namespace cw::rules
