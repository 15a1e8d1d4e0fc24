// The moves between the lobby and a table: a tile opens its variant's table, which stays built
// under the lobby until another variant is opened; MORE GAMES saves and goes back.
#include <algorithm>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "controller/views.hpp"
#include "settings/preference_keys.hpp"
#include "ui/dialogs.hpp"
#include "ui/text_widgets.hpp"

namespace cw {

namespace {

// The screen changes of OnGame and OnLobby, at the frame's point for them.
void OpenTable(Game& owner, int game) {
  // The old table goes whole at the end of the frame; its routines end with it.
  const int open = owner.Seat().Variant();
  if (open >= 0 && game != open) {
    if (Object* old = owner.table.bg.Get()) old->Destroy();
  }
  if (game != open) InitGameView(owner, game);
  if (Object* root = owner.mainView.Get()) root->SetActive(false);
  owner.Round().TableOpened(game);
  owner.isPlaying = true;
  owner.Trainer().TableOpened();
  owner.Rewards().StartBonusPrompt(owner.gameView);
}

void OpenLobby(Game& game) {
  // Covers the table until the lobby shows, which may be after an interstitial.
  Object* view = game.gameView.Get();
  const ObjectHandle cover =
      view != nullptr ? ui::BuildLoadingCover(game.GetEngine(), view, game.WIN_SIZE) : nullptr;
  // Runs at once when no ad is ready, else once the ad has closed.
  game.Ads().ShowInterstitial([&game, cover] {
    if (game.Services().RollReviewAlert())
      game.Services().ShowReviewAlert(true, game.mainView.Get());
    if (Object* root = game.mainView.Get()) root->SetActive(true);
    if (Object* object = cover.Get()) object->Destroy();
  });
  // The flags and the bonus prompt are ready without waiting for the ad.
  PlaceFlags(game);
  game.Rewards().StartBonusPrompt(game.mainView);
}

}  // namespace

// From a lobby tile: the variant's table, reused when it is the one already built.
void Game::OnGame(int game) {
  PlaySound(_sounds.gameSound, 1, 0);
  ChangeScreen([this, game] { OpenTable(*this, game); });
}

// The table's MORE GAMES: back to the lobby, after an interstitial when one is ready.
void Game::OnLobby() {
  PlaySound(_sounds.buttonSound, 1, 0);
  SaveCash(true);
  isPlaying = false;
  // No pick can follow a round left behind: its seed can be shown.
  if (_round->Left()) Dealing().Reveal();
  Trainer().TableLeft();
  // One return in ten, after the first ten starts.
  if (Promotion().RollBannerOnLobby()) Promotion().StartBannerFetch();
  ChangeScreen([this] { OpenLobby(*this); });
}

}  // namespace cw
