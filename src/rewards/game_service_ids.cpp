/*
 * Pairs achievement and leaderboard identifiers with their display names and turns a win total
 * into a leaderboard score. The identifier and name tables are matched by index, so a row added,
 * removed or moved in one must change in the other. The functions copy the constant views into
 * owned strings, so callers may keep or alter the results.
 */
#include "rewards/game_service_ids.hpp"

#include <cstdint>
#include <limits>

namespace cw {

namespace {
using Ids = GameServiceIds;
// The index is the achievement class, so order matters. A row left out would still compile and
// leave an empty view in the last slot.
constexpr std::array<std::string_view, kHandAchievements> kHandIds{
    Ids::achievement_royal_flush,    Ids::achievement_four_deuces,    Ids::achievement_five_aces,
    Ids::achievement_five_of_a_kind, Ids::achievement_straight_flush, Ids::achievement_four_aces,
    Ids::achievement_four_of_a_kind, Ids::achievement_full_house,     Ids::achievement_flush,
    Ids::achievement_straight,       Ids::achievement_three_of_a_kind};
constexpr std::array<std::string_view, kHandAchievements> kHandNames{
    "ROYAL FLUSH",    "FOUR DEUCES", "FIVE ACES", "FIVE OF A KIND", "STRAIGHT FLUSH", "FOUR ACES",
    "FOUR OF A KIND", "FULL HOUSE",  "FLUSH",     "STRAIGHT",       "THREE OF A KIND"};
constexpr std::array<std::string_view, kGameCountAchievements> kGameIds{
    Ids::achievement_5_games, Ids::achievement_10_games, Ids::achievement_15_games,
    Ids::achievement_20_games};
constexpr std::array<std::string_view, kGameCountAchievements> kGameNames{
    "5 GAMES PLAYED", "10 GAMES PLAYED", "15 GAMES PLAYED", "20 GAMES PLAYED"};
constexpr std::int64_t kScorePerCoin = 10000;
}  // namespace

std::array<std::string, kHandAchievements> HandAchievementIds() {
  std::array<std::string, kHandAchievements> ids;
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = std::string(kHandIds[i]);
  return ids;
}

std::array<std::string, kGameCountAchievements> GameCountAchievementIds() {
  std::array<std::string, kGameCountAchievements> ids;
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = std::string(kGameIds[i]);
  return ids;
}

std::vector<GameServiceEntry> LeaderboardEntries() {
  return {{std::string(Ids::leaderboard_total_wins), "TOTAL WINNINGS"}};
}

std::vector<GameServiceEntry> AchievementEntries() {
  std::vector<GameServiceEntry> entries;
  for (std::size_t i = 0; i < kHandIds.size(); ++i)
    entries.push_back({std::string(kHandIds[i]), std::string(kHandNames[i])});
  for (std::size_t i = 0; i < kGameIds.size(); ++i)
    entries.push_back({std::string(kGameIds[i]), std::string(kGameNames[i])});
  return entries;
}

// Both limits are tested before multiplying, because signed overflow is undefined in C++. The
// largest total that is multiplied is 922337203685477, giving 9223372036854770000; one more
// returns the maximum. Totals below -922337203685477 return the minimum.
std::int64_t LeaderboardScore(std::int64_t winTotal) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if (winTotal > kMax / kScorePerCoin) return kMax;
  if (winTotal < kMin / kScorePerCoin) return kMin;
  return winTotal * kScorePerCoin;
}

}  // namespace cw
