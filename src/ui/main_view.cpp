/*
 * Builds the lobby in two stages: LayoutLobby works out positions from the screen units and the
 * number of variants, then BuildLobby creates the widgets at those positions inside a box the size
 * of the safe area. A safe area wider than tall goes through the same upright calculation first
 * and then has its positions replaced. The builder returns handles to the list, the flags, the
 * cash meter and the bonus label. LobbyScreen::Show later uses the list's child order to find a
 * flag's tile, so the variants' tiles must be the list's first children.
 */
#include "ui/main_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "money/number_format.hpp"
#include "ui/captions.hpp"
#include "ui/factory.hpp"
#include "ui/fit_text.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/scroll_rect.hpp"

namespace cw::ui {

namespace {

constexpr Color kListShade{1, 1, 1, 0.2f};
constexpr Color kFlagOutline{0, 0, 1, 1};
constexpr Color kReturnPlate{0, 0, 0, 0.55f};
// A variant's tile as the art draws it.
constexpr Vec2 kTileSize{260, 170};
constexpr std::string_view kStar = "\xE2\x98\x85";

// A flag on `tile`: a strip with an outlined caption between two stars.
Object* AddFlag(Engine& engine, Object* tile, std::string_view name, std::string_view sprite,
                std::string_view textName, std::string_view text) {
  // The tile is 170 tall, so -85 centres the strip on its bottom edge, with half of its 40 units
  // hanging below.
  Object* image = Attach(CreateImage(engine, name, sprite, {230, 40}, kWhite), tile, 2, -85);
  const std::string caption =
      std::string(kStar) + " " + std::string(text) + " " + std::string(kStar);
  // Within the strip, shrinking rather than hanging over the tile's edge.
  Object* label =
      Attach(CreateLabel(engine, textName, kNarrowFont, caption, 27, kTextYellow, Vec2{214, 50}),
             image, 0, 0);
  label->AddComponent<Outline>(kFlagOutline);
  FitOnOneLine(*label, 27);
  return image;
}

// The table's return in the tile's bottom right corner, right of the suits and above a flag, small.
void AddReturn(Engine& engine, Object* tile, const std::string& text) {
  // From the tile's centre this is (86, -56): the 72-unit plate spans 50 to 122 across, 8 short of
  // the tile's right edge at 130.
  Object* plate = Attach(CreateImage(engine, "ReturnPlate", "", {72, 26}, kReturnPlate), tile,
                         kTileSize.x / 2 - 44, 29 - kTileSize.y / 2);
  Attach(CreateLabel(engine, "Return", kNarrowFont, text, kLeastFont, kWhite, Vec2{68, 26}), plate,
         0, 0);
}

// The list of tiles in its clipping window, with the two flags on the first tile.
void BuildGameList(Engine& engine, Object* safe, const LobbyLayout& layout,
                   const LobbyContent& content, LobbyWidgets& widgets) {
  Object* scroll = Attach(CreateImage(engine, "ScrollView", "", layout.scrollSize, kWhite), safe,
                          layout.scrollAt);
  scroll->AddComponent<Mask>(false);
  Object* list = Attach(CreateImage(engine, "GameListPanel", "", layout.listSize, kListShade),
                        scroll, 0, layout.listY);
  // Show looks tiles up by child index in this panel, so anything added to it ahead of the tiles
  // would shift both flags.
  widgets.gameListPanel = list;
  scroll->AddComponent<ScrollRect>(list);
  const int games = static_cast<int>(content.tileSprites.size());
  for (int g = 0; g < games; ++g) {
    // The button's action outlives this call while `content` is only a reference, so the lambda
    // keeps its own copy of the handler.
    const auto onGame = content.onGame;
    Attach(CreateButton(engine, "Game" + std::to_string(g),
                        content.tileSprites[static_cast<std::size_t>(g)], {0, 0},
                        [onGame, g] {
                          if (onGame) onGame(g);
                        }),
           list, layout.TileAt(g));
    // The returns may be fewer than the tiles, or none; a tile without one gets no plate. The tile
    // just attached is the list's last child, so this has to run before the next tile is added.
    if (static_cast<std::size_t>(g) < content.tileReturns.size())
      AddReturn(engine, list->Child(list->ChildCount() - 1),
                content.tileReturns[static_cast<std::size_t>(g)]);
  }
  // With no variants the flags hang on the list itself. Otherwise they are children of a tile,
  // which leaves the list's own child order to the tiles and the two buttons below.
  Object* first = list->ChildCount() > 0 ? list->Child(0) : list;
  widgets.lastPlayedFlag =
      AddFlag(engine, first, "LastPlayed", "Images/bt_sky", "LastPlayedText", "LAST PLAYED");
  widgets.mostPlayedFlag =
      AddFlag(engine, first, "MostPlayed", "Images/bt_orange", "MostPlayedText", "MOST PLAYED");
  // These two take the places after the last variant: with 10 games they are tiles 10 and 11, the
  // sixth row of two columns.
  Attach(CreateButton(engine, "MoreGames", "Images/g_more_games", {260, 170}, content.onCompany),
         list, layout.TileAt(games));
  Attach(CreateButton(engine, "FreeCoin", "Images/g_free_coins", {260, 170}, content.onShop), list,
         layout.TileAt(games + 1));
}

// The cash meter and the three coin buttons under the list.
void BuildCoinRow(Engine& engine, Object* safe, const LobbyLayout& layout,
                  const LobbyContent& content, LobbyWidgets& widgets) {
  Object* cash = Attach(CreateLabel(engine, "Cash", kCommonFont, FormatCash(content.cash), 30,
                                    kTextYellow, Vec2{400, 100}, TextAnchor::MiddleLeft),
                        safe, layout.cashAt);
  cash->AddComponent<Outline>(kOutlineGrey);
  // Shrinks rather than running under the bonus button once the amount is very large.
  FitOnOneLine(*cash, 30);
  // Number looks for the label on its own object, so it is added to the cash label's object and
  // not to a child.
  Number* number = cash->AddComponent<Number>();
  // Sets the starting amount at once, without counting or ticking; the point of 2 divides by 100,
  // so 12345 is shown as 123.45 in the cash format. Later counts start from this amount.
  number->SetNumber(content.cash, kCashFormat, 2);
  number->SetAudio(content.cashTick);
  widgets.cash = number;

  Object* bonus =
      Attach(CreateButton(engine, "Bonus", "Images/bt_yellow", {180, kLeastTarget}, content.onShop),
             safe, layout.bonusAt);
  Object* bonusLabel = Attach(CreateLabel(engine, "BonusLabel", kCommonFont, "BONUS", 0, kBlack,
                                          Vec2{164, 80}, TextAnchor::MiddleCenter, 0.8f),
                              bonus, 0, 0);
  widgets.bonusText = LabelOf(bonusLabel);
  Object* plus =
      Attach(CreateButton(engine, "Plus", "Images/bt_green", {80, kLeastTarget}, content.onShop),
             safe, layout.plusAt);
  Attach(CreateLabel(engine, "PlusLabel", kCommonFont, "+", 45, kBlack, Vec2{80, 100}), plus, 0, 0);
  Object* video = Attach(
      CreateButton(engine, "FreeCoin", "Images/bt_yellow", {180, kLeastTarget}, content.onShop),
      safe, layout.videoAt);
  Attach(CreateLabel(engine, "FreeCoin", kCommonFont, "FREE COINS VIDEO", 0, kBlack, Vec2{164, 80},
                     TextAnchor::MiddleCenter, 0.8f),
         video, 0, 0);
}

// Turned: the title, OPTIONS, the cash and the coin buttons down the left, the tiles in as many
// columns as the rest of the width takes.
void LayOutTurnedLobby(const ScreenUnits& units, int games, LobbyLayout& layout) {
  const Vec2 S = units.safeSize;
  const float left = -S.x / 2;
  const float top = S.y / 2;
  // The top edge of the banner strip, measured from the safe area's centre; the tile window ends
  // above it.
  const float bottom = units.bannerHeight - S.y / 2;
  constexpr float kSide = 420;
  layout.titleY = top - 85;
  layout.titleAt = {left + kSide / 2, layout.titleY};
  layout.optionAt = {left + kSide / 2, top - 205};
  layout.cashAt = {left + kSide / 2, top - 290};
  layout.buttonsY = top - 375;
  // In the 420-unit side column the two 180-unit buttons span 15 to 195 and 225 to 405, and the
  // plus button is centred below them with a gap of 15.
  layout.videoAt = {left + 105, layout.buttonsY};
  layout.bonusAt = {left + kSide - 105, layout.buttonsY};
  layout.plusAt = {left + kSide / 2, layout.buttonsY - 95};
  const float width = S.x - kSide - 10;
  // Columns are 290 apart for tiles 260 wide. A safe area 1136 across leaves 706, which gives 2
  // columns; one 1400 across leaves 970, which gives 3.
  layout.columns = std::max(2, static_cast<int>(width / 290));
  layout.scrollSize = {width, top - bottom - 10};
  layout.scrollAt = {S.x / 2 - width / 2, (top + bottom) / 2};
  // Rounds up, counting the two extra tiles: 9 games in 3 columns are 11 tiles, (11 + 2) / 3 = 4
  // rows.
  const int rows = (games + 2 + layout.columns - 1) / layout.columns;
  const float listHeight = static_cast<float>(rows * 200 + 100);
  layout.listSize = {static_cast<float>(layout.columns * 290), listHeight};
  layout.listY = 100 - listHeight / 2;
  layout.firstRowY = listHeight / 2 - 100;
}

}  // namespace

// Columns are spread evenly about the list's centre: x is -145 and 145 for two, and -290, 0 and
// 290 for three. In two columns, index 3 is the right tile of the second row, 200 below the first.
// `columns` must be at least 1, as it is the divisor.
Vec2 LobbyLayout::TileAt(int index) const {
  return {static_cast<float>((index % columns) * 290 - 145 * (columns - 1)),
          firstRowY - static_cast<float>((index / columns) * 200)};
}

LobbyLayout LayoutLobby(const ScreenUnits& units, int games) {
  const Vec2 S = units.safeSize;
  LobbyLayout layout;
  // Midway between 380 and the top of the safe area.
  layout.titleY = (S.y / 2 + 380) / 2;
  layout.optionAt = {S.x / 2 - 70, S.y / 2 - 50};
  layout.scrollSize = {units.winSize.x + std::abs(units.safePosition.x), 650};
  layout.scrollAt = {0, 55};
  // Two tiles share a 200-unit row, so each game adds 100 to the list's height. For 10 games the
  // list is 1300 tall and `half` is 550, which puts the first row's centre 100 below the list's
  // top edge; changing one of these formulas means changing the others.
  const int half = (games * 100 + 100) / 2;
  layout.listSize = {S.x, static_cast<float>(games * 100 + 300)};
  layout.listY = static_cast<float>(-half);
  layout.firstRowY = static_cast<float>(half);
  // The spare height, negative when the strip takes more than there is. A strip of 160 on a
  // 1136-unit safe area gives e = -60 and s = 60: the buttons move up to -368, their lower edge at
  // -408, exactly the strip's top. With spare height, a third of it stays free between buttons and
  // strip.
  const float e = (S.y - 1136) / 2 - (units.bannerHeight - 100);
  const float s = std::max(e / 3, 0.0f) - e;
  layout.cashAt = {210 - S.x / 2, s / 2 - 327};
  layout.buttonsY = s - 428;
  layout.titleAt = {0, layout.titleY};
  layout.bonusAt = {S.x / 2 - 100, layout.buttonsY};
  layout.plusAt = {S.x / 2 - 240, layout.buttonsY};
  layout.videoAt = {100 - S.x / 2, layout.buttonsY};
  // Has to come last: it overwrites every position set above, and the column count too.
  if (IsLandscape(units)) LayOutTurnedLobby(units, games, layout);
  return layout;
}

LobbyWidgets BuildLobby(Engine& engine, Object* root, const ScreenUnits& units,
                        const LobbyContent& content) {
  LobbyWidgets widgets;
  const LobbyLayout layout = LayoutLobby(units, static_cast<int>(content.tileSprites.size()));
  Object* bg = Attach(CreateImage(engine, "BG", "", units.winSize, kBackgroundBlue), root, 0, 0);
  // The background covers the whole screen, while this box takes the safe area's size and offset.
  // Everything attached to it can therefore use coordinates from the safe area's centre.
  Object* safe = engine.CreateObject("Safe Box", bg);
  safe->SetSize(units.safeSize);
  safe->SetLocalPosition(units.safePosition.x, units.safePosition.y);
  Attach(CreateImage(engine, "Title", "Images/title", {0, 0}, kWhite), safe, layout.titleAt);
  Object* option = Attach(
      CreateButton(engine, "Option", "Images/bt_yellow", {120, kLeastTarget}, content.onOptions),
      safe, layout.optionAt);
  Attach(CreateLabel(engine, "OptionLabel", kCommonFont, "OPTIONS", 23, kBlack, Vec2{140, 100}),
         option, 0, 0);
  BuildGameList(engine, safe, layout, content, widgets);
  BuildCoinRow(engine, safe, layout, content, widgets);
  return widgets;
}

namespace {

void PutFlag(Object* flag, Object* list, int index) {
  if (flag == nullptr) return;
  // A missing list, -1 or an index past the last child hides the flag but leaves it on its old
  // tile, so a later call with a valid index can move it and show it again. The limit counts the
  // list's children, including the two tiles after the variants.
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->ChildCount()) {
    flag->SetActive(false);
    return;
  }
  flag->SetParent(list->Child(static_cast<std::size_t>(index)));
  flag->SetActive(true);
}

}  // namespace

// Handles are read afresh on each call, and PutFlag accepts null for a flag or the list. The two
// flags are placed independently, so one can be hidden while the other stands on a tile.
void LobbyScreen::Show(const LobbyView& view) {
  Object* list = gameListPanel.Get();
  PutFlag(lastPlayedFlag.Get(), list, view.lastPlayed);
  PutFlag(mostPlayedFlag.Get(), list, view.mostPlayed);
}

}  // namespace cw::ui
