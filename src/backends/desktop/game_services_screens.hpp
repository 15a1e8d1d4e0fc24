#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/geometry.hpp"

namespace cw {

class Object;

// The local game-services client's own panels, built with the UI kit under `parent` (a root that
// draws over the game). Each is modal: a full-screen dimmer under its panel takes every touch.
// Object names: "SignInDialog" with "Panel/SignInButton" and "Panel/NotNowButton";
// "LeaderboardScreen" with "Panel/Board{i}/Name", "Panel/Board{i}/Score" and "Panel/CloseButton";
// "AchievementsScreen" with "Panel/Summary", "Panel/List/Content/Row{i}/Name", ".../State" and
// "Panel/CloseButton".

struct LeaderboardLine {
  std::string name;
  std::optional<std::int64_t> best;  // none: no score reported yet
};

struct AchievementLine {
  std::string name;
  double progress = 0;  // percent; 100 is unlocked
};

// "SIGN IN TO GAME SERVICES?" with SIGN IN and NOT NOW. The dialog destroys itself (at the end
// of the frame) when either is tapped, after telling `onAnswer` (true for SIGN IN) once.
Object* BuildSignInDialog(Object* parent, Vec2 winSize, std::function<void(bool)> onAnswer);

// The player's best per leaderboard; CLOSE destroys the screen.
Object* BuildLeaderboardScreen(Object* parent, Vec2 winSize, std::string_view playerName,
                               std::span<const LeaderboardLine> boards);

// Every achievement, locked or unlocked, in a scrolling list; CLOSE destroys the screen.
Object* BuildAchievementsScreen(Object* parent, Vec2 winSize, std::string_view playerName,
                                std::span<const AchievementLine> achievements);

// 1234567 -> "1,234,567"; the sign stays next to the digits.
std::string GroupThousands(std::int64_t value);

// "UNLOCKED", "LOCKED", or the percent reached so far ("40%") for a started one.
std::string AchievementState(double progress);

}  // namespace cw
