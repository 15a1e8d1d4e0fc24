#include "controller/table_controls.hpp"

#include <utility>

#include "controller/game.hpp"
#include "controller/history_view.hpp"
#include "controller/round_director.hpp"
#include "money/number_format.hpp"
#include "rules/round_state.hpp"
#include "settings/preference_keys.hpp"
#include "ui/card.hpp"
#include "ui/options_view.hpp"
#include "widgets/label.hpp"

namespace cw {

void AddPlayControls(Game& game, ui::OptionsContent& content, Object* view) {
  content.fourColour = game.isFourColour;
  content.onFourColour = [&game](bool on) {
    game.isFourColour = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(game.GetPlatform().preferences, kIsFourColour, on));
    game.Effects().Click();
    ShowDeckColours(game);
  };
  content.speed = game.Round().Speed();
  content.onSpeed = [&game] {
    game.Round().OnSpeed();
    return game.Round().Speed();
  };
  const ObjectHandle target = view;
  content.onHistory = [&game, target] {
    game.Effects().Click();
    ShowHistory(game, target.Get());
  };
  if (view != nullptr && view == game.gameView.Get()) {
    content.onBetMax = [&game] { game.Round().OnBet5(); };
    // The popup is modal and the table's buttons are off from the deal to the round's end, so
    // the round cannot leave its idle state while the popup shows.
    content.betMaxEnabled = game.isPlaying && game.Seat().IsReady();
  }
}

std::string DoubleCaption(std::int64_t stake) {
  return "DOUBLE " + FormatGrouped(stake) + "?";
}

void AskCardFaces(Game& game) {
  game.GetEngine().Sprites().Prefetch("Images/Cards/");
  if (game.isFourColour) game.GetEngine().Sprites().Prefetch(Card::kFourColourFaces);
}

void ShowDeckColours(Game& game) {
  // The loader decodes the faces between frames; until a face has arrived its card is drawn
  // as it can be (see the renderer).
  AskCardFaces(game);
  for (const std::array<Handle<Card>, 5>& hand : game.table.cards) {
    for (const Handle<Card>& handle : hand) {
      if (Card* card = handle.Get()) card->SetFourColour(game.isFourColour);
    }
  }
}

}  // namespace cw
