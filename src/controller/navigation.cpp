// The moves between the lobby and a table: a tile opens its variant's table, which stays built
// under the lobby until another variant is opened; MORE GAMES saves and goes back.
#include <algorithm>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "settings/preference_keys.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "ui/text_widgets.hpp"

namespace cw {

using ui::kWhite;

namespace {

// Moves `flag` onto tile `index` of the lobby's list, keeping its place on the tile, and shows
// it; hides it when there is no such tile.
void PutFlag(Object* flag, Object* list, int index) {
  if (flag == nullptr) return;
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->ChildCount()) {
    flag->SetActive(false);
    return;
  }
  flag->SetParent(list->Child(static_cast<std::size_t>(index)));
  flag->SetActive(true);
}

}  // namespace

// From a lobby tile: the variant's table, reused when it is the one already built.
void Game::OnGame(int game) {
  PlaySound(sounds.gameSound, 1, 0);
  ChangeScreen([this, game] { OpenTable(game); });
}

void Game::OpenTable(int game) {
  // The old table goes whole at the end of the frame; its routines end with it.
  const int open = _seat.Variant();
  if (open >= 0 && game != open) {
    if (Object* old = table.bg.Get()) old->Destroy();
  }
  if (game != open) InitGameView(game);
  _seat.SetVariant(game);
  if (Object* lobby = mainView.Get()) lobby->SetActive(false);
  if (TextBoard* board = table.idleBoard.Get()) board->SetActive(false);
  timer_idle = 0;
  _idle = 0;
  isPlaying = true;
  Trainer().TableOpened();
  Rewards().StartBonusPrompt(gameView);
}

// The table's MORE GAMES: back to the lobby, after an interstitial when one is ready.
void Game::OnLobby() {
  PlaySound(sounds.buttonSound, 1, 0);
  SaveCash(true);
  isPlaying = false;
  // No pick can follow a round left behind: its seed can be shown.
  Dealing().Reveal();
  Trainer().TableLeft();
  // One return in ten, after the first ten starts.
  if (Promotion().RollBannerOnLobby()) Promotion().StartBannerFetch();
  ChangeScreen([this] { OpenLobby(); });
}

void Game::OpenLobby() {
  // Covers the table until the lobby shows, which may be after an interstitial.
  Object* view = gameView.Get();
  ObjectHandle cover;
  if (view != nullptr) {
    Object* bg = ui::CreateImage(_engine, "BG", "", WIN_SIZE, ui::kDimmer);
    bg->SetParent(view);
    bg->SetLocalPosition(0, 0);
    Object* loading = ui::CreateLabel(_engine, "Loading", ui::kCommonFont, "Loading...", 45, kWhite,
                                      Vec2{200, 100});
    loading->SetParent(bg);
    loading->SetLocalPosition(0, 0);
    cover = bg;
  }
  // Runs at once when no ad is ready, else once the ad has closed.
  Ads().ShowInterstitial([this, cover] {
    if (Services().RollReviewAlert()) Services().ShowReviewAlert(true, mainView.Get());
    if (Object* lobby = mainView.Get()) lobby->SetActive(true);
    if (Object* object = cover.Get()) object->Destroy();
  });
  // The flags and the bonus prompt are ready without waiting for the ad.
  PlaceFlags();
  Rewards().StartBonusPrompt(mainView);
}

// Puts the LAST PLAYED and MOST PLAYED flags on their tiles, or hides them.
void Game::PlaceFlags() {
  Object* list = gameListPanel.Get();
  Object* last = lastPlayedFlag.Get();
  if (last != nullptr) {
    // Negative before the first deal; a number past the variants (a damaged store) hides it too.
    const int index = ReadPreference(_platform.preferences, kLastPlayedGame, &_platform.log);
    PutFlag(last, list, index < GAMES ? index : -1);
  }
  if (Object* most = mostPlayedFlag.Get()) {
    const auto top = std::max_element(gamePlayedCount.begin(), gamePlayedCount.end());
    if (top == gamePlayedCount.end() || *top < 1) {
      most->SetActive(false);
    } else {
      // max_element finds the first of equal counts: the lowest variant wins a tie.
      PutFlag(most, list, static_cast<int>(top - gamePlayedCount.begin()));
    }
  }
}

}  // namespace cw
