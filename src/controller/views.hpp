#pragma once

#include "rules/variants.hpp"
#include "ui/game_view.hpp"
#include "ui/main_view.hpp"

namespace cw {

class Game;

// The screens made and refreshed from the game's state, through its public side.

// Builds the whole table of variant `game` under "GameView", which must hold no earlier table;
// loads the variant's pay table first.
void InitGameView(Game& owner, int game);
// What the table of variant `game` shows when built now, its pay table read into `fields`.
ui::TableContent TableContentOf(const Game& owner, int game, const rules::VariantFields& fields);
// Rebuilds the further hands' grid for `hand` hands; leaves the table's hand count alone.
void ChangeHand(Game& owner, int hand);
// Builds the lobby under "MainView"; once, at the main start-up.
void InitMainView(Game& owner);
// The lobby's tiles as built, without its actions.
ui::LobbyContent LobbyContentOf(const Game& owner);
// Puts the LAST PLAYED and MOST PLAYED flags on their tiles, or hides them.
void PlaceFlags(Game& owner);

}  // namespace cw
