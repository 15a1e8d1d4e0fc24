#pragma once

#include <cstdint>
#include <string>

#include "engine/object.hpp"

namespace cw {

class Game;
namespace ui {
struct OptionsContent;
}

// The options' controls of play beyond sound and auto-hold, for the popup over `view`: the
// four-colour deck and the trainer switches, SPEED, HISTORY, and over the table BET MAX, which is
// offered while the M key would act (a table open and its round idle).
void AddPlayControls(Game& game, ui::OptionsContent& content, Object* view);

// "DOUBLE 395?": the credits the next pick stakes, grouped as the win meter shows them.
std::string DoubleCaption(std::int64_t stake);
// Puts the next pick's stake on the table's DOUBLE button (shown or not).
void ShowDoubleStake(Game& game);

// The pay-table row hand `index` of the round makes, or -1.
int HandRow(const Game& game, int index);
// Holds card `index` of the first hand, or lets it go, with its HELD marker and the click.
void HoldCard(Game& game, int index);
// The win meter counts from `from` up to `to`: a win of `amount` above 3 credits loops the coin
// shower until the count ends, a smaller one chimes once. Paid rounds and won picks.
void CountUpWin(Game& game, std::int64_t from, std::int64_t to, std::int64_t amount);
// Empties the win meter for the next deal or pick: a count still running stops, and so does its
// coin shower, which only the count's end would have stopped.
void BlankWin(Game& game);

// Every card of the table takes its faces from the deck the four-colour setting names; a face
// showing changes at once. The four-colour faces are asked for ahead when the setting is on.
void ShowDeckColours(Game& game);
// The card faces the deck shows (the four-colour ones too while the setting is on), decoded
// ahead between frames so no face waits for its first reveal. The one place they are asked for;
// asking again for what was asked costs nothing.
void AskCardFaces(Game& game);

}  // namespace cw
