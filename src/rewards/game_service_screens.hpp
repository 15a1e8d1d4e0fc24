#pragma once

#include <cstdint>
#include <functional>

#include "services/game_services.hpp"

// The game-services client from the game's side: registration and the silent sign-in at start-up,
// and the two screens the options open. The client's completions run during a later frame.
namespace cw {

enum class GameServicesScreen { Leaderboards, Achievements };

// Registers the leaderboard and the achievements, then signs in silently; `onSignedIn` runs on
// a success only.
void StartGameServices(IGameServices& client, std::function<void()> onSignedIn);

// Signed in: the screen at once. Otherwise a sign-in that may ask the player; only a success goes
// on, reporting `winTotal()` (read then, so it is the total at that moment) as the score first,
// so the screen shows the player's total. The client must outlive the sign-in.
void OpenGameServicesScreen(IGameServices& client, GameServicesScreen screen,
                            std::function<std::int64_t()> winTotal);

}  // namespace cw
