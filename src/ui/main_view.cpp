// The lobby: the title, OPTIONS, a scrolling list of one tile per variant in two columns (and
// MORE GAMES and FREE COINS), the two flags, the cash and the coin buttons. Built once.
#include <algorithm>
#include <cmath>
#include <string>

#include "controller/game.hpp"
#include "money/number_format.hpp"
#include "ui/attach.hpp"
#include "ui/captions.hpp"
#include "ui/number.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kFlagOutline{0, 0, 1, 1};

}  // namespace

void Game::InitMainView() {
  Object* root = mainView.Get();
  if (root == nullptr) return;
  Engine& engine = _engine;
  const Vec2 S = SAFE_SIZE;
  const Vec2 W = WIN_SIZE;
  const Vec2 P = SAFE_POSITION;
  const float B = BANNER_HEIGHT;

  // 1., 2.
  Object* bg = Attach(CreateImage(engine, "BG", "", W, Color{0, 0, 0.7f, 1}), root, 0, 0);
  Object* safe = engine.CreateObject("Safe Box", bg);
  safe->SetSize(S);
  safe->SetLocalPosition(P.x, P.y);
  // 3. Midway between 380 and the top of the safe area.
  Attach(CreateImage(engine, "Title", "Images/title", {0, 0}, kWhite), safe, 0,
         (S.y / 2 + 380) / 2);
  // 4.
  Object* option = Attach(CreateButton(engine, "Option", "Images/bt_yellow", {120, 50},
                                       [this] { OnOptions(mainView.Get()); }),
                          safe, S.x / 2 - 70, S.y / 2 - 40);
  Attach(CreateLabel(engine, "OptionLabel", COMMON_FONT, "OPTIONS", 23, kBlack, Vec2{140, 100}),
         option, 0, 0);

  // 5., 6. The list scrolls vertically inside a clipping window.
  Object* scroll = Attach(CreateImage(engine, "ScrollView", "", {W.x + std::abs(P.x), 660}, kWhite),
                          safe, 0, 50);
  scroll->AddComponent<Mask>(false);
  const int half = (GAMES * 100 + 100) / 2;
  Object* list =
      Attach(CreateImage(engine, "GameListPanel", "", {S.x, static_cast<float>(GAMES * 100 + 300)},
                         Color{1, 1, 1, 0.2f}),
             scroll, 0, static_cast<float>(-half));
  gameListPanel = list;
  scroll->AddComponent<ScrollRect>(list);
  const auto tileAt = [half](int i) {
    return Vec2{static_cast<float>((i % 2) * 290 - 145), static_cast<float>(half - (i / 2) * 200)};
  };
  // 7.
  for (int g = 0; g < GAMES; ++g) {
    const std::string sprite =
        "Images/g_" + std::string(rules::GameName(static_cast<rules::GAME>(g)));
    const Vec2 at = tileAt(g);
    Attach(
        CreateButton(engine, "Game" + std::to_string(g), sprite, {0, 0}, [this, g] { OnGame(g); }),
        list, at.x, at.y);
  }
  Object* first = list->ChildCount() > 0 ? list->Child(0) : list;
  // 8., 9. Both start on the first tile; PlaceFlags moves them, keeping their place on a tile.
  const auto flag = [&](std::string_view name, std::string_view sprite, std::string_view textName,
                        std::string_view text) {
    Object* image = Attach(CreateImage(engine, name, sprite, {230, 40}, kWhite), first, 2, -85);
    Object* label =
        Attach(CreateLabel(engine, textName, NARROW_FONT, text, 27, TEXT_YELLOW, Vec2{270, 50}),
               image, 0, 0);
    label->AddComponent<Outline>(kFlagOutline);
    return image;
  };
  lastPlayedFlag = flag("LastPlayed", "Images/bt_sky", "LastPlayedText",
                        "\xE2\x98\x85 LAST PLAYED \xE2\x98\x85");
  mostPlayedFlag = flag("MostPlayed", "Images/bt_orange", "MostPlayedText",
                        "\xE2\x98\x85 MOST PLAYED \xE2\x98\x85");
  PlaceFlags();
  // 10., 11.
  const Vec2 more = tileAt(GAMES);
  Attach(
      CreateButton(engine, "MoreGames", "Images/g_more_games", {260, 170}, [this] { OnCompany(); }),
      list, more.x, more.y);
  const Vec2 coins = tileAt(GAMES + 1);
  Attach(CreateButton(engine, "FreeCoin", "Images/g_free_coins", {260, 170}, [this] { OnShop(); }),
         list, coins.x, coins.y);

  // 12. The extra height above the reference screen: the cash line takes a third of it, the
  // buttons two thirds; a shortfall moves both up.
  const float e = (S.y - 1136) / 2 - (B - 100);
  const float s = std::max(e / 3, 0.0f) - e;
  // 13.
  Object* cash = Attach(CreateLabel(engine, "Cash", COMMON_FONT, FormatCash(_cash), 30, TEXT_YELLOW,
                                    Vec2{400, 100}, TextAnchor::MiddleLeft),
                        safe, 210 - S.x / 2, s / 2 - 340);
  cash->AddComponent<Outline>(OUTLINE_GREY);
  Number* number = cash->AddComponent<Number>();
  number->SetNumber(_cash, kCashFormat, 2);
  number->SetAudio([this] { PlaySound(creditSound, 1, 0); });
  cashNumber_main = number;
  // 14.-16.
  Object* bonus =
      Attach(CreateButton(engine, "Bonus", "Images/bt_yellow", {180, 70}, [this] { OnShop(); }),
             safe, S.x / 2 - 100, s - 430);
  Object* bonusLabel = Attach(CreateLabel(engine, "BonusLabel", COMMON_FONT, "BONUS", 0, kBlack,
                                          Vec2{164, 80}, TextAnchor::MiddleCenter, 0.8f),
                              bonus, 0, 0);
  bonusText_main = bonusLabel->GetComponent<Label>();
  Object* plus =
      Attach(CreateButton(engine, "Plus", "Images/bt_green", {80, 70}, [this] { OnShop(); }), safe,
             S.x / 2 - 240, s - 430);
  Attach(CreateLabel(engine, "PlusLabel", COMMON_FONT, "+", 45, kBlack, Vec2{80, 100}), plus, 0, 0);
  Object* video =
      Attach(CreateButton(engine, "FreeCoin", "Images/bt_yellow", {180, 70}, [this] { OnShop(); }),
             safe, 100 - S.x / 2, s - 430);
  Attach(CreateLabel(engine, "FreeCoin", COMMON_FONT, "FREE COINS VIDEO", 0, kBlack, Vec2{164, 80},
                     TextAnchor::MiddleCenter, 0.8f),
         video, 0, 0);
  ShowBonusCountdownNow();
}

}  // namespace cw
