/*
 * Lays out the coin screen in one pass, for an upright or a turned screen, and returns handles to
 * the parts that change later. The content comes by value, so its callbacks are moved into the
 * buttons and the cash counter.
 */
#include "ui/coin_view.hpp"

#include <utility>

#include "ui/captions.hpp"
#include "ui/factory.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

CoinScreenWidgets BuildCoinScreen(Engine& engine, Object* root, const ScreenUnits& units,
                                  CoinScreenContent content) {
  CoinScreenWidgets widgets;
  // Without a root nothing is built: the caller gets empty handles and the callbacks are dropped.
  if (root == nullptr) return widgets;
  Object* bg = Attach(CreateImage(engine, "BG", "", units.winSize, kDimmer), root, {0, 0});
  // Half the banner's height upwards, so a banner 100 high lifts the popup and the loading text by
  // 50.
  const Vec2 centre{units.safePosition.x, units.safePosition.y + units.bannerHeight * 0.5f};
  Attach(CreateLabel(engine, "Loading", kCommonFont, "Loading...", 45, kWhite, Vec2{200, 100}), bg,
         centre);
  // Turned, the panel is lower and wider, its rows closer.
  const bool turned = IsLandscape(units);
  const Vec2 panel = turned ? Vec2{760, 480} : Vec2{540, 780};
  // Rows are placed from the panel's centre, so its top edge is 390 upright and 240 turned. The
  // close button then lands at (250, 370) or (360, 220).
  const float top = panel.y / 2;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", panel, kWhite), root, centre);

  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      std::move(content.onClose)),
         popup, {panel.x / 2 - 20, top - 20});

  Object* cash =
      Attach(CreateLabel(engine, "Cash", kCommonFont, "", 30, kTextYellow, Vec2{480, 100}), popup,
             {0, top - 40});
  Number* number = cash->AddComponent<Number>();
  number->SetNumber(content.cash, kCashFormat, 2);
  number->SetAudio(std::move(content.cashTick));
  widgets.cash = number;

  // Two 230-wide buttons at -125 and 125 leave a gap of 20 between them. Upright, their lower edge
  // at -320 just meets the top of the rate line below.
  Object* freeCoin = Attach(CreateButton(engine, "FreeCoin", "Images/bt_green", {230, 120},
                                         std::move(content.onFreeCoinClick)),
                            popup, {-125, turned ? -40.0f : -260.0f});
  widgets.freeCoin = freeCoin;
  Attach(CreateImage(engine, "Icon", "Images/bt_play", {0, 0}), freeCoin, {-60, 0});
  Object* freeText = Attach(CreateLabel(engine, "FreeCoin", kCommonFont, content.freeCoinCaption,
                                        30, kWhite, Vec2{140, 130}, TextAnchor::MiddleCenter, 0.9f),
                            freeCoin, {40, 0});
  freeText->AddComponent<Outline>(kBlack);

  Object* bonus = Attach(
      CreateButton(engine, "BonusCoin", "Images/bt_green", {230, 120}, std::move(content.onBonus)),
      popup, {125, turned ? -40.0f : -260.0f});
  Object* bonusText = Attach(CreateLabel(engine, "BonusCoin", kCommonFont, content.bonusCaption, 32,
                                         kWhite, Vec2{210, 110}),
                             bonus, {0, 0});
  bonusText->AddComponent<Outline>(kBlack);
  // The click already went to the button above; only its image and text are handed back.
  widgets.bonusButton = bonus->GetComponent<Image>();
  widgets.bonusText = bonusText->GetComponent<Label>();

  Attach(CreateLabel(engine, "Comment", kCommonFont, "100 coins = $1.00 game cash", 30, kWhite,
                     Vec2{480, 60}, TextAnchor::MiddleLeft),
         popup, {0, 40 - top});
  return widgets;
}

}  // namespace cw::ui
