// The controller's side of the screens: the layout units it keeps, the widget factory under its
// own names, and the screen builders of src/ui given the controller's data and actions. The
// widgets they return are what the round, the payout and the rewards update later.
#include <algorithm>
#include <utility>
#include <vector>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "controller/table_controls.hpp"
#include "controller/views.hpp"
#include "engine/assert.hpp"
#include "money/number_format.hpp"
#include "rules/perfect_returns.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/dialogs.hpp"
#include "ui/factory.hpp"
#include "ui/game_view.hpp"
#include "ui/main_view.hpp"
#include "ui/money_meters.hpp"
#include "ui/options_view.hpp"
#include "ui/palette.hpp"
#include "ui/pickers.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/label.hpp"

namespace cw {

namespace {

// What a result panel may say: the variant's paying hands and the miss.
std::vector<std::string> ResultNames(const std::vector<int>& rewardType) {
  std::vector<std::string> names;
  for (const int type : rewardType)
    names.emplace_back(rules::TYPES[static_cast<std::size_t>(type)]);
  names.emplace_back(kNoWinCaption);
  return names;
}

}  // namespace

// ---- The table ----

namespace {

// What the table's controls do: the controller's operations of the same names.
ui::TableActions TableActionsOf(Game& game) {
  ui::TableActions actions;
  actions.onOptions = [&game] { game.ShowOptions(game.gameView.Get(), true); };
  actions.onLobby = [&game] { game.OnLobby(); };
  actions.onCard = [&game](int j) { game.Round().OnCard(j); };
  actions.onStroke = [&game](int i) { game.Round().HoldHands(i, false); };
  actions.onCardOpenEnded = [&game] { game.Round().OnCardOpenEnded(); };
  actions.onDeal = [&game] { game.Round().OnDeal(); };
  actions.onShop = [&game] { game.ChangeScreen([&game] { game.Shop().OnShop(); }); };
  actions.onDouble = [&game] { game.Round().OnDouble(); };
  actions.onHand = [&game] {
    game.Effects().Click();
    game.ShowHand();
  };
  actions.onBet = [&game] { game.Round().OnBet(); };
  actions.onDenom = [&game] {
    game.Effects().Click();
    game.ShowDenom();
  };
  return actions;
}

}  // namespace

ui::TableContent TableContentOf(const Game& owner, int game, const rules::VariantFields& fields) {
  const auto variant = static_cast<rules::GAME>(game);
  const model::Wallet& wallet = owner.Money();
  const model::Table& seat = owner.Seat();
  ui::TableContent content;
  content.title = rules::Title(variant);
  for (std::size_t l = 0; l < fields.reward_type.size(); ++l) {
    const int row = static_cast<int>(l);
    content.payRows.push_back({owner.TYPES[static_cast<std::size_t>(fields.reward_type[l])],
                               ui::kPayRowColours[l], rules::RowPay(fields, row, seat.Bet()),
                               std::max(rules::RowPay(fields, row, Game::MAXBET - 1),
                                        rules::RowPay(fields, row, Game::MAXBET))});
  }
  content.resultNames = ResultNames(fields.reward_type);
  content.messages = {std::string(kHoldHintCaption), std::string(kPickCaption),
                      std::string(kPickWonCaption), std::string(kPickLostCaption)};
  content.cash = wallet.Cash();
  content.credit = wallet.Credit();
  content.denom = wallet.Denom();
  content.hand = seat.Hand();
  content.bet = seat.Bet();
  content.win = wallet.Win();
  return content;
}

void InitGameView(Game& owner, int game) {
  rules::VariantFields fields = rules::LoadVariant(static_cast<rules::GAME>(game));
  const ui::TableContent content = TableContentOf(owner, game, fields);
  owner.isDeuce = fields.isDeuce;
  owner.isJoker = fields.isJoker;
  owner.reward_type = std::move(fields.reward_type);
  owner.reward_unit = std::move(fields.reward_unit);
  owner.reward_full = std::move(fields.reward_full);
  ui::TableScreen& table = owner.table;
  table.Build(owner.GetEngine(), owner.gameView.Get(), owner.Units(), content,
              TableActionsOf(owner),
              {"GOOD LUCK", "TAP 'DEAL' TO START", content.title, "BET 5 CREDITS"});
  if (Object* bg = table.bg.Get()) owner.Trainer().BuildHintButton(bg->Find("Safe Box"));
  // The faces are decoded ahead, not on their first reveal; asked after the table's own art,
  // which the table shows at once, when the lobby has not already asked for them.
  ShowDeckColours(owner);
}

void ChangeHand(Game& owner, int hand) {
  owner.table.RebuildHands(owner.GetEngine(), hand, ResultNames(owner.reward_type),
                           [&owner] { owner.Round().OnCardOpenEnded(); });
  ShowDeckColours(owner);
}

// ---- The lobby ----

ui::LobbyContent LobbyContentOf(const Game& owner) {
  ui::LobbyContent content;
  for (int g = 0; g < owner.GAMES; ++g) {
    content.tileSprites.push_back("Images/g_" +
                                  std::string(rules::GameName(static_cast<rules::GAME>(g))));
    content.tileReturns.push_back(rules::PerfectReturnText(static_cast<rules::GAME>(g)));
  }
  return content;
}

void InitMainView(Game& owner) {
  Object* root = owner.mainView.Get();
  if (root == nullptr) return;
  ui::LobbyContent content = LobbyContentOf(owner);
  content.cash = owner.Money().Cash();
  content.onOptions = [&owner] { owner.ShowOptions(owner.mainView.Get(), true); };
  content.onGame = [&owner](int g) { owner.OnGame(g); };
  content.onCompany = [&owner] { owner.Promotion().OnCompany(); };
  content.onShop = [&owner] { owner.ChangeScreen([&owner] { owner.Shop().OnShop(); }); };
  content.cashTick = [&owner] { owner.PlaySound(owner.Sounds().creditSound, 1, 0); };
  owner.lobby.Build(owner.GetEngine(), root, owner.Units(), content);
  owner.Rewards().bonusText_main = owner.lobby.bonusText;
  PlaceFlags(owner);
  owner.Rewards().ShowBonusCountdownNow();
  // The card faces are decoded next, after the lobby's own art, while the lobby shows: a table
  // then opens with them ready.
  AskCardFaces(owner);
}

void PlaceFlags(Game& owner) {
  if (owner.lobby.gameListPanel.Get() == nullptr) return;
  const Platform& platform = owner.GetPlatform();
  ui::LobbyView view;
  // Negative before the first deal; a number past the variants (a damaged store) hides it too.
  const int last = ReadPreference(platform.preferences, kLastPlayedGame, &platform.log);
  view.lastPlayed = last < owner.GAMES ? last : -1;
  // max_element finds the first of equal counts: the lowest variant wins a tie.
  const std::vector<int>& played = owner.gamePlayedCount;
  const auto top = std::max_element(played.begin(), played.end());
  if (top != played.end() && *top >= 1) view.mostPlayed = static_cast<int>(top - played.begin());
  owner.lobby.Show(view);
}

// ---- Options and pickers ----

void Game::ShowOptions(Object* view, bool click) {
  if (click) PlaySound(_sounds.buttonSound, 1, 0);
  ChangeScreen([this, target = ObjectHandle(view)] {
    if (Object* shown = target.Get()) BuildOptions(shown);
  });
}

void Game::BuildOptions(Object* view) {
  ui::OptionsContent content;
  content.sound = isSound;
  content.ambient = isAmbient;
  content.autoHold = isAutoHold;
  content.trainer = Trainer().IsOn();
  content.version = PROJECT_VERSION;
  content.click = [this] { PlaySound(_sounds.buttonSound, 1, 0); };
  content.onSound = [this](bool on) {
    // The click sounds with the setting as it was: off still clicks, on is silent.
    PlaySound(_sounds.buttonSound, 1, 0);
    isSound = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsSound, on));
  };
  content.onAmbient = [this](bool on) {
    isAmbient = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsAmbient, on));
    PlaySound(_sounds.buttonSound, 1, 0);
    if (_sounds.ambientSource == nullptr) return;
    // From its beginning, even when it was playing.
    _sounds.ambientSource->Stop();
    if (on) _sounds.ambientSource->Play();
  };
  content.onAutoHold = [this](bool on) {
    isAutoHold = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsAutoHold, on));
    PlaySound(_sounds.buttonSound, 1, 0);
  };
  content.onAchievement = [this] { Services().OnAchievement(); };
  content.onLeaderboard = [this] { Services().OnLeaderBoard(); };
  content.onRateNow = [this] { Services().OnRateNow(); };
  content.onTrainer = [this](bool on) {
    PlaySound(_sounds.buttonSound, 1, 0);
    Trainer().Switch(on);
  };
  content.onTrainerStats = [this, target = ObjectHandle(view)] {
    PlaySound(_sounds.buttonSound, 1, 0);
    ChangeScreen([this, target] { Trainer().ShowStats(target.Get()); });
  };
  if (isPlaying) {
    content.onStrategy = [this, target = ObjectHandle(view)] {
      PlaySound(_sounds.buttonSound, 1, 0);
      ChangeScreen([this, target] { Trainer().ShowStrategy(target.Get()); });
    };
  }
  AddPlayControls(*this, content, view);
  ui::BuildOptions(_engine, view, ui::PopupFrameOf(Units()), std::move(content));
}

void Game::ShowDenom() {
  ChangeScreen([this] {
    Object* view = gameView.Get();
    if (view == nullptr) return;
    const std::vector<ui::DenomChoice> choices =
        ui::DenomChoices(kDenomChoices, _wallet.Cash(), _seat.Hand(), _seat.Bet(), _wallet.Denom());
    ui::BuildDenomPicker(
        _engine, view, ui::PopupFrameOf(Units()), choices,
        [this] { PlaySound(_sounds.buttonSound, 1, 0); },
        [this](std::size_t k) { _round->ChooseDenom(kDenomChoices[k]); },
        [this] { ChangeScreen([this] { Shop().OnShop(); }); });
  });
}

void Game::ShowHand() {
  ChangeScreen([this] {
    Object* view = gameView.Get();
    if (view == nullptr) return;
    ui::BuildHandPicker(
        _engine, view, ui::PopupFrameOf(Units()), kHandCounts,
        [this] { PlaySound(_sounds.buttonSound, 1, 0); },
        [this](std::size_t k) {
          // The old hands' panels go at the end of the frame.
          ChangeHand(*this, kHandCounts[k]);
          _round->ChooseHands(kHandCounts[k]);
        },
        _seat.Hand());
  });
}

// ---- Dialogs ----

void Game::ShowConfirm(Object* view, std::string_view title, std::string_view body,
                       std::string_view ok, std::string_view cancel,
                       std::function<void(bool)> callback) {
  ChangeScreen([this, target = ObjectHandle(view), given = view != nullptr,
                title = std::string(title), body = std::string(body), ok = std::string(ok),
                cancel = std::string(cancel), callback = std::move(callback)]() mutable {
    // Not over a screen that has gone since.
    Object* shown = target.Get();
    if (given && shown == nullptr) return;
    ui::BuildConfirm(
        _engine, shown, ui::PopupFrameOf(Units()), title, body, ok, cancel,
        [this] { PlaySound(_sounds.buttonSound, 1, 0); }, std::move(callback));
    PlaySound(_sounds.popupSound, 0.35f, 0);
  });
}

void Game::ShowAlert(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok, std::function<void()> callback) {
  ChangeScreen([this, target = ObjectHandle(view), given = view != nullptr,
                title = std::string(title), body = std::string(body), ok = std::string(ok),
                callback = std::move(callback)]() mutable {
    Object* shown = target.Get();
    if (given && shown == nullptr) return;
    ui::BuildAlert(
        _engine, shown, ui::PopupFrameOf(Units()), title, body, ok,
        [this] { PlaySound(_sounds.buttonSound, 1, 0); }, std::move(callback));
    PlaySound(_sounds.popupSound, 0.5f, 0);
  });
}

void Game::ShowSaveFailure() {
  const std::string reason = _saveWatch.TakeFailure();
  if (reason.empty() || _saveAlertShown) return;
  // Over whatever the player is looking at: the coin screen, the table or the lobby.
  Object* shop = shopView.Get();
  Object* view = shop != nullptr && shop->ActiveSelf() && Shop().IsShopViewBuilt() ? shop
                 : isPlaying                                                       ? gameView.Get()
                                                                                   : mainView.Get();
  if (view == nullptr) return;  // told at a later failure, once a screen exists
  _saveAlertShown = true;
  _platform.log.Error("saves: progress not saved (" + reason + "); telling the player");
  ShowAlert(view, "PROGRESS NOT SAVED",
            "Your coins and settings could not be stored: " + reason +
                ". The game keeps trying at every save.",
            "OK");
}

}  // namespace cw
