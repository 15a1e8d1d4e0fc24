#pragma once

#include "services/screen_metrics.hpp"

namespace cw {

class Game;

// The screen was resized or turned: the layout units follow `screen`, and the lobby, the table
// (also while hidden under the lobby) and any open popup are laid out for it where they are,
// so a round in play keeps its cards, holds and texts. False when nothing changed.
bool RelayoutScreens(Game& game, const ScreenMetrics& screen);

}  // namespace cw
