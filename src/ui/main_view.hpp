#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

// Where the lobby's parts go, in layout units of the safe area (its centre is the origin).
struct LobbyLayout {
  float titleY = 0;
  Vec2 optionAt;
  Vec2 scrollSize;  // the clipping window, at scrollAt
  Vec2 scrollAt;
  Vec2 listSize;        // the scrolling list: every tile and some room below them
  float listY = 0;      // the list's centre inside the window
  float firstRowY = 0;  // the first row of tiles, in the list
  Vec2 cashAt;
  float buttonsY = 0;  // BONUS, + and FREE COINS VIDEO
  Vec2 titleAt;
  Vec2 bonusAt, plusAt, videoAt;
  int columns = 2;

  // Tile `index` of the list: `columns` columns (two upright), a row every 200 units from the top.
  Vec2 TileAt(int index) const;
};

// The lobby of `games` variants (whose tiles come first, then MORE GAMES and FREE COINS) on the
// screen of `units`. The height the safe area has beyond the reference screen, less what the
// banner strip takes beyond its least, moves the cash line down by a third of it and the buttons
// by two thirds; a shortfall moves both up.
LobbyLayout LayoutLobby(const ScreenUnits& units, int games);

// What the lobby shows and what its buttons do.
struct LobbyContent {
  std::vector<std::string> tileSprites;  // one per variant, in order
  // Each variant's return under perfect play, "99.5%", on its tile; none when empty.
  std::vector<std::string> tileReturns;
  std::int64_t cash = 0;
  std::function<void()> onOptions;
  std::function<void(int)> onGame;  // a variant's tile
  std::function<void()> onCompany;  // MORE GAMES
  std::function<void()> onShop;     // FREE COINS, BONUS, + and FREE COINS VIDEO
  std::function<void()> cashTick;   // each step of the cash meter's count
};

// The handles the controller keeps of the lobby.
struct LobbyWidgets {
  ObjectHandle gameListPanel;
  ObjectHandle lastPlayedFlag;  // both flags start on the first tile
  ObjectHandle mostPlayedFlag;
  Handle<Number> cash;
  Handle<Label> bonusText;
};

// Builds the lobby under `root`: the title, OPTIONS, the scrolling list of tiles in two columns
// with the two flags, the cash and the coin buttons.
LobbyWidgets BuildLobby(Engine& engine, Object* root, const ScreenUnits& units,
                        const LobbyContent& content);

// Which tiles the lobby's flags stand on; -1 hides a flag.
struct LobbyView {
  int lastPlayed = -1;
  int mostPlayed = -1;
};

// The lobby screen: it owns the lobby's widgets, which its builder made, and moves its flags.
class LobbyScreen : public LobbyWidgets {
 public:
  void Build(Engine& engine, Object* root, const ScreenUnits& units, const LobbyContent& content) {
    static_cast<LobbyWidgets&>(*this) = BuildLobby(engine, root, units, content);
  }
  // Puts each flag on its tile, keeping its place on the tile, or hides it.
  void Show(const LobbyView& view);
};

}  // namespace cw::ui
