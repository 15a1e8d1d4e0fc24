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
// Every card of the table takes its faces from the deck the four-colour setting names; a face
// showing changes at once. The four-colour faces are asked for ahead when the setting is on.
void ShowDeckColours(Game& game);
// The card faces the deck shows (the four-colour ones too while the setting is on), decoded
// ahead between frames so no face waits for its first reveal. The one place they are asked for;
// asking again for what was asked costs nothing.
void AskCardFaces(Game& game);

}  // namespace cw
