#pragma once

namespace cw {

class Game;

// The screens made and refreshed from the game's state, through its public side.

// Builds the whole table of variant `game` under "GameView", which must hold no earlier table;
// loads the variant's pay table first.
void InitGameView(Game& owner, int game);
// Rebuilds the further hands' grid for `hand` hands; leaves the table's hand count alone.
void ChangeHand(Game& owner, int hand);
// Builds the lobby under "MainView"; once, at the main start-up.
void InitMainView(Game& owner);
// Puts the LAST PLAYED and MOST PLAYED flags on their tiles, or hides them.
void PlaceFlags(Game& owner);

}  // namespace cw
