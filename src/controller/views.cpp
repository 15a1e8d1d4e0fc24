// The controller's side of the screens: the layout units it keeps, the widget factory under its
// own names, and the screen builders of src/ui given the controller's data and actions. The
// widgets they return are what the round, the payout and the rewards update later.
#include <algorithm>
#include <utility>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/table_controls.hpp"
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
  actions.onOptions = [&game] { game.OnOptions(game.gameView.Get()); };
  actions.onLobby = [&game] { game.OnLobby(); };
  actions.onCard = [&game](int j) { game.OnCard(j); };
  actions.onStroke = [&game](int i) { game.HoldHands(i, false); };
  actions.onCardOpenEnded = [&game] { game.OnCardOpenEnded(); };
  actions.onDeal = [&game] { game.OnDeal(); };
  actions.onShop = [&game] { game.Shop().OnShop(); };
  actions.onDouble = [&game] { game.OnDouble(); };
  actions.onHand = [&game] {
    game.PlaySound(game.sounds.buttonSound, 1, 0);
    game.ShowHand();
  };
  actions.onBet = [&game] { game.OnBet(); };
  actions.onDenom = [&game] {
    game.PlaySound(game.sounds.buttonSound, 1, 0);
    game.ShowDenom();
  };
  return actions;
}

}  // namespace

void Game::InitGameView(int game) {
  const auto variant = static_cast<rules::GAME>(game);
  rules::VariantFields fields = rules::LoadVariant(variant);
  ui::TableContent content;
  content.title = rules::Title(variant);
  _idle = 0;
  for (std::size_t l = 0; l < fields.reward_type.size(); ++l) {
    const int row = static_cast<int>(l);
    content.payRows.push_back(
        {TYPES[static_cast<std::size_t>(fields.reward_type[l])], ui::kPayRowColours[l],
         rules::RowPay(fields, row, _seat.Bet()),
         std::max(rules::RowPay(fields, row, MAXBET - 1), rules::RowPay(fields, row, MAXBET))});
  }
  content.resultNames = ResultNames(fields.reward_type);
  content.messages = {std::string(kHoldHintCaption), std::string(kPickCaption),
                      std::string(kPickWonCaption), std::string(kPickLostCaption)};
  content.cash = _wallet.Cash();
  content.credit = _wallet.Credit();
  content.denom = _wallet.Denom();
  content.hand = _seat.Hand();
  content.bet = _seat.Bet();
  content.win = _wallet.Win();
  isDeuce = fields.isDeuce;
  isJoker = fields.isJoker;
  reward_type = std::move(fields.reward_type);
  reward_unit = std::move(fields.reward_unit);
  reward_full = std::move(fields.reward_full);
  table = ui::BuildTable(_engine, gameView.Get(), Units(), content, TableActionsOf(*this));
  table.str_idle = {"GOOD LUCK", "TAP 'DEAL' TO START", content.title, "BET 5 CREDITS"};
  table.colors = ui::kPayRowColours;
  if (Object* bg = table.bg.Get()) Trainer().BuildHintButton(bg->Find("Safe Box"));
  // The faces are decoded ahead, not on their first reveal; asked after the table's own art,
  // which the table shows at once, when the lobby has not already asked for them.
  ShowDeckColours(*this);
}

void Game::ChangeHand(int hand) {
  // Each further hand's panel goes whole, at the end of the frame.
  for (std::size_t i = 1; i < table.cards.size(); ++i) {
    if (Card* first = table.cards[i][0].Get()) {
      if (Object* panel = first->GetObject().Parent()) panel->Destroy();
    }
  }
  ui::SetFurtherHands(
      table, ui::BuildFurtherHands(_engine, table.cardsPanel.Get(), hand, ResultNames(reward_type),
                                   [this] { OnCardOpenEnded(); }));
  ShowDeckColours(*this);
}

// ---- The lobby ----

void Game::InitMainView() {
  Object* root = mainView.Get();
  if (root == nullptr) return;
  ui::LobbyContent content;
  for (int g = 0; g < GAMES; ++g) {
    content.tileSprites.push_back("Images/g_" +
                                  std::string(rules::GameName(static_cast<rules::GAME>(g))));
    content.tileReturns.push_back(rules::PerfectReturnText(static_cast<rules::GAME>(g)));
  }
  content.cash = _wallet.Cash();
  content.onOptions = [this] { OnOptions(mainView.Get()); };
  content.onGame = [this](int g) { OnGame(g); };
  content.onCompany = [this] { Promotion().OnCompany(); };
  content.onShop = [this] { Shop().OnShop(); };
  content.cashTick = [this] { PlaySound(sounds.creditSound, 1, 0); };
  const ui::LobbyWidgets w = ui::BuildLobby(_engine, root, Units(), content);
  gameListPanel = w.gameListPanel;
  lastPlayedFlag = w.lastPlayedFlag;
  mostPlayedFlag = w.mostPlayedFlag;
  cashNumber_main = w.cash;
  Rewards().bonusText_main = w.bonusText;
  PlaceFlags();
  Rewards().ShowBonusCountdownNow();
  // The card faces are decoded next, after the lobby's own art, while the lobby shows: a table
  // then opens with them ready.
  AskCardFaces(*this);
}

// ---- Options and pickers ----

void Game::OnOptions(Object* view) {
  PlaySound(sounds.buttonSound, 1, 0);
  ShowOptions(view);
}

void Game::ShowOptions(Object* view) {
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
  content.click = [this] { PlaySound(sounds.buttonSound, 1, 0); };
  content.onSound = [this](bool on) {
    // The click sounds with the setting as it was: off still clicks, on is silent.
    PlaySound(sounds.buttonSound, 1, 0);
    isSound = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsSound, on));
  };
  content.onAmbient = [this](bool on) {
    isAmbient = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsAmbient, on));
    PlaySound(sounds.buttonSound, 1, 0);
    if (sounds.ambientSource == nullptr) return;
    // From its beginning, even when it was playing.
    sounds.ambientSource->Stop();
    if (on) sounds.ambientSource->Play();
  };
  content.onAutoHold = [this](bool on) {
    isAutoHold = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsAutoHold, on));
    PlaySound(sounds.buttonSound, 1, 0);
  };
  content.onAchievement = [this] { Services().OnAchievement(); };
  content.onLeaderboard = [this] { Services().OnLeaderBoard(); };
  content.onRateNow = [this] { Services().OnRateNow(); };
  content.onTrainer = [this](bool on) {
    PlaySound(sounds.buttonSound, 1, 0);
    Trainer().Switch(on);
  };
  content.onTrainerStats = [this, target = ObjectHandle(view)] {
    PlaySound(sounds.buttonSound, 1, 0);
    ChangeScreen([this, target] { Trainer().ShowStats(target.Get()); });
  };
  if (isPlaying) {
    content.onStrategy = [this, target = ObjectHandle(view)] {
      PlaySound(sounds.buttonSound, 1, 0);
      ChangeScreen([this, target] { Trainer().ShowStrategy(target.Get()); });
    };
  }
  AddPlayControls(*this, content, view);
  ui::BuildOptions(_engine, view, ui::PopupFrameOf(Units()), std::move(content));
}

void Game::SelectDenom(std::size_t k) {
  const std::int64_t d = kDenomChoices[k];
  // The bet steps up to the top and wraps to 1, as the bet button would step it; bounded,
  // since OnBet refuses outside an idle round.
  const std::int64_t e = d * _seat.Hand();
  if (e <= _wallet.Cash() && _wallet.Cash() < e * _seat.Bet()) {
    for (int step = 0; step < MAXBET && _seat.Bet() != 1; ++step) OnBet();
  }
  // A win is staked at the denomination it was won at: the double-up offer ends here, as it
  // does on a bet change.
  if (d != _wallet.Denom()) {
    if (Object* object = table.doubleObject.Get()) object->SetActive(false);
    if (Object* object = table.plusObject.Get()) object->SetActive(true);
  }
  [[maybe_unused]] const bool set = _wallet.SetDenom(d);
  CW_ASSERT(set);
  if (Label* label = table.denomText.Get()) label->SetText(FormatDenom(d));
  if (Label* label = table.creditText.Get()) label->SetText(FormatCredit(_wallet.Credit()));
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kDenom, _wallet.Denom()));
}

void Game::SelectHand(std::size_t k) {
  const int n = kHandCounts[k];
  // The old hands' panels go at the end of the frame.
  ChangeHand(n);
  _seat.SetHand(n);
  if (Label* label = table.handText.Get()) label->SetText(FormatPlain(n));
  if (Label* label = table.totalText.Get()) label->SetText(FormatPlain(_seat.TotalBet()));
  // The new hands were added after the message board: it goes back on top of them.
  if (TextBoard* board = table.messageBoard.Get()) board->GetObject().SetAsLastSibling();
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kHand, _seat.Hand()));
}

void Game::ShowDenom() {
  ChangeScreen([this] {
    Object* view = gameView.Get();
    if (view == nullptr) return;
    const std::vector<ui::DenomChoice> choices =
        ui::DenomChoices(kDenomChoices, _wallet.Cash(), _seat.Hand(), _seat.Bet(), _wallet.Denom());
    ui::BuildDenomPicker(
        _engine, view, ui::PopupFrameOf(Units()), choices,
        [this] { PlaySound(sounds.buttonSound, 1, 0); }, [this](std::size_t k) { SelectDenom(k); },
        [this] { Shop().OnShop(); });
  });
}

void Game::ShowHand() {
  ChangeScreen([this] {
    Object* view = gameView.Get();
    if (view == nullptr) return;
    ui::BuildHandPicker(
        _engine, view, ui::PopupFrameOf(Units()), kHandCounts,
        [this] { PlaySound(sounds.buttonSound, 1, 0); }, [this](std::size_t k) { SelectHand(k); },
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
        [this] { PlaySound(sounds.buttonSound, 1, 0); }, std::move(callback));
    PlaySound(sounds.popupSound, 0.35f, 0);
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
        [this] { PlaySound(sounds.buttonSound, 1, 0); }, std::move(callback));
    PlaySound(sounds.popupSound, 0.5f, 0);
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
