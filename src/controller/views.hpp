#pragma once

#include <functional>
#include <string_view>

#include "controller/dialog_port.hpp"
#include "rules/variants.hpp"
#include "ui/game_view.hpp"
#include "ui/main_view.hpp"

namespace cw {

class Game;
class Object;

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

// The options popup over `view` (the lobby's or the table's root), after the click with `click`;
// the denomination and hand-count pickers over the table. Each opens at the frame's point for
// screen changes.
void ShowOptions(Game& game, Object* view, bool click = false);
void ShowDenom(Game& game);
void ShowHand(Game& game);

// A modal yes/no question over `view`: a dimmer blocks everything under it until "Ok" (true) or
// "Cancel" (false) is tapped. The answer runs before the dialog goes, at the end of that frame.
// Several may be open; the newest draws on top. Each opens at the frame's point for screen
// changes.
void ShowConfirm(Game& game, Object* view, std::string_view title, std::string_view body,
                 std::string_view ok, std::string_view cancel, std::function<void(bool)> callback);
// As ShowConfirm with one button.
void ShowAlert(Game& game, Object* view, std::string_view title, std::string_view body,
               std::string_view ok, std::function<void()> callback = {});
// The two, as a part or the round asks for them.
DialogPort DialogsOf(Game& game);

}  // namespace cw
