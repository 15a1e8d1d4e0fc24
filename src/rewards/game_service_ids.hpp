#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cw_config.hpp"
#include "services/game_services.hpp"

namespace cw {

// The identifiers the game-services console assigned to the leaderboard and the achievements.
struct GameServiceIds {
  static constexpr std::string_view leaderboard_total_wins = config::kLeaderboardTotalWins;
  static constexpr std::string_view achievement_royal_flush = config::kAchievementRoyalFlush;
  static constexpr std::string_view achievement_four_deuces = config::kAchievementFourDeuces;
  static constexpr std::string_view achievement_five_aces = config::kAchievementFiveAces;
  static constexpr std::string_view achievement_five_of_a_kind = config::kAchievementFiveOfAKind;
  static constexpr std::string_view achievement_straight_flush = config::kAchievementStraightFlush;
  static constexpr std::string_view achievement_four_aces = config::kAchievementFourAces;
  static constexpr std::string_view achievement_four_of_a_kind = config::kAchievementFourOfAKind;
  static constexpr std::string_view achievement_full_house = config::kAchievementFullHouse;
  static constexpr std::string_view achievement_flush = config::kAchievementFlush;
  static constexpr std::string_view achievement_straight = config::kAchievementStraight;
  static constexpr std::string_view achievement_three_of_a_kind = config::kAchievementThreeOfAKind;
  static constexpr std::string_view achievement_5_games = config::kAchievement5Games;
  static constexpr std::string_view achievement_10_games = config::kAchievement10Games;
  static constexpr std::string_view achievement_15_games = config::kAchievement15Games;
  static constexpr std::string_view achievement_20_games = config::kAchievement20Games;
};

inline constexpr std::size_t kHandAchievements = 11;
inline constexpr std::size_t kGameCountAchievements = 4;

// By achievement class: index 0 royal_flush .. 10 three_of_a_kind.
std::array<std::string, kHandAchievements> HandAchievementIds();
// For 5, 10, 15 and 20 rounds played.
std::array<std::string, kGameCountAchievements> GameCountAchievementIds();

// What the game registers with the client, with the names its screens show, in screen order:
// the hand achievements from the rarest, then the round counts.
std::vector<GameServiceEntry> LeaderboardEntries();
std::vector<GameServiceEntry> AchievementEntries();

// "WinTotal" as the leaderboard counts it: millionths of a dollar, so coins times 10,000. Held at
// the largest 64-bit value rather than wrapping round.
std::int64_t LeaderboardScore(std::int64_t winTotal);

}  // namespace cw
