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

// What a result panel may say: the variant's paying hands in full and in short, and the miss.
std::vector<std::string> ResultNames(const std::vector<int>& rewardType) {
  std::vector<std::string> names;
  for (const int type : rewardType) {
    names.emplace_back(rules::TYPES[static_cast<std::size_t>(type)]);
    names.emplace_back(rules::SHORT_TYPES[static_cast<std::size_t>(type)]);
  }
  names.emplace_back(kNoWinCaption);
  return names;
}

}  // namespace

// ---- The table ----

namespace {

// What the table's controls do: the controller's operations of the same names.
ui::TableActions TableActionsOf(Game& game) {
  ui::TableActions actions;
  actions.onOptions = [&game] { ShowOptions(game, game.gameView.Get(), true); };
  actions.onLobby = [&game] { game.OnLobby(); };
  actions.onCard = [&game](int j) { game.Round().OnCard(j); };
  actions.onStroke = [&game](int i) { game.Round().HoldHands(i, false); };
  actions.onCardOpenEnded = [&game] { game.Round().OnCardOpenEnded(); };
  actions.onDeal = [&game] { game.Round().OnDeal(); };
  actions.onShop = [&game] { game.OpenShop(); };
  actions.onDouble = [&game] { game.Round().OnDouble(); };
  actions.onHand = [&game] {
    game.Effects().Click();
    ShowHand(game);
  };
  actions.onBet = [&game] { game.Round().OnBet(); };
  actions.onDenom = [&game] {
    game.Effects().Click();
    ShowDenom(game);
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
                               std::max(rules::RowPay(fields, row, rules::MAXBET - 1),
                                        rules::RowPay(fields, row, rules::MAXBET))});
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
  content.onOptions = [&owner] { ShowOptions(owner, owner.mainView.Get(), true); };
  content.onGame = [&owner](int g) { owner.OnGame(g); };
  content.onCompany = [&owner] { owner.Promotion().OnCompany(); };
  content.onShop = [&owner] { owner.OpenShop(); };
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

namespace {

// The options popup, built at once over `view`.
void BuildOptions(Game& game, Object* view) {
  const SoundPort effects = game.Effects();
  IPreferences& preferences = game.GetPlatform().preferences;
  ui::OptionsContent content;
  content.sound = game.isSound;
  content.ambient = game.isAmbient;
  content.autoHold = game.isAutoHold;
  content.trainer = game.Trainer().IsOn();
  content.version = Game::PROJECT_VERSION;
  content.click = [effects] { effects.Click(); };
  content.onSound = [&game, effects, &preferences](bool on) {
    // The click sounds with the setting as it was: off still clicks, on is silent.
    effects.Click();
    game.isSound = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(preferences, kIsSound, on));
  };
  content.onAmbient = [&game, effects, &preferences](bool on) {
    game.isAmbient = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(preferences, kIsAmbient, on));
    effects.Click();
    AudioSource* ambient = game.Sounds().ambientSource;
    if (ambient == nullptr) return;
    // From its beginning, even when it was playing.
    ambient->Stop();
    if (on) ambient->Play();
  };
  content.onAutoHold = [&game, effects, &preferences](bool on) {
    game.isAutoHold = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(preferences, kIsAutoHold, on));
    effects.Click();
  };
  content.onAchievement = [&game] { game.Services().OnAchievement(); };
  content.onLeaderboard = [&game] { game.Services().OnLeaderBoard(); };
  content.onRateNow = [&game] { game.Services().OnRateNow(); };
  content.onTrainer = [&game, effects](bool on) {
    effects.Click();
    game.Trainer().Switch(on);
  };
  content.onTrainerStats = [&game, effects, target = ObjectHandle(view)] {
    effects.Click();
    game.ChangeScreen([&game, target] { game.Trainer().ShowStats(target.Get()); });
  };
  if (game.isPlaying) {
    content.onStrategy = [&game, effects, target = ObjectHandle(view)] {
      effects.Click();
      game.ChangeScreen([&game, target] { game.Trainer().ShowStrategy(target.Get()); });
    };
  }
  AddPlayControls(game, content, view);
  ui::BuildOptions(game.GetEngine(), view, ui::PopupFrameOf(game.Units()), std::move(content));
}

}  // namespace

void ShowOptions(Game& game, Object* view, bool click) {
  if (click) game.Effects().Click();
  game.ChangeScreen([&game, target = ObjectHandle(view)] {
    if (Object* shown = target.Get()) BuildOptions(game, shown);
  });
}

void ShowDenom(Game& game) {
  game.ChangeScreen([&game] {
    Object* view = game.gameView.Get();
    if (view == nullptr) return;
    const model::Wallet& wallet = game.Money();
    const std::vector<ui::DenomChoice> choices = ui::DenomChoices(
        kDenomChoices, wallet.Cash(), game.Seat().Hand(), game.Seat().Bet(), wallet.Denom());
    const SoundPort effects = game.Effects();
    ui::BuildDenomPicker(
        game.GetEngine(), view, ui::PopupFrameOf(game.Units()), choices,
        [effects] { effects.Click(); },
        [&game](std::size_t k) { game.Round().ChooseDenom(kDenomChoices[k]); },
        [&game] { game.OpenShop(); });
  });
}

void ShowHand(Game& game) {
  game.ChangeScreen([&game] {
    Object* view = game.gameView.Get();
    if (view == nullptr) return;
    const SoundPort effects = game.Effects();
    ui::BuildHandPicker(
        game.GetEngine(), view, ui::PopupFrameOf(game.Units()), kHandCounts,
        [effects] { effects.Click(); },
        [&game](std::size_t k) {
          // The old hands' panels go at the end of the frame.
          ChangeHand(game, kHandCounts[k]);
          game.Round().ChooseHands(kHandCounts[k]);
        },
        game.Seat().Hand());
  });
}

// ---- Dialogs ----

void ShowConfirm(Game& game, Object* view, std::string_view title, std::string_view body,
                 std::string_view ok, std::string_view cancel, std::function<void(bool)> callback) {
  game.ChangeScreen([&game, target = ObjectHandle(view), given = view != nullptr,
                     title = std::string(title), body = std::string(body), ok = std::string(ok),
                     cancel = std::string(cancel), callback = std::move(callback)]() mutable {
    // Not over a screen that has gone since.
    Object* shown = target.Get();
    if (given && shown == nullptr) return;
    const SoundPort effects = game.Effects();
    ui::BuildConfirm(
        game.GetEngine(), shown, ui::PopupFrameOf(game.Units()), title, body, ok, cancel,
        [effects] { effects.Click(); }, std::move(callback));
    effects.Play(effects.Clips().popupSound, 0.35f, 0);
  });
}

void ShowAlert(Game& game, Object* view, std::string_view title, std::string_view body,
               std::string_view ok, std::function<void()> callback) {
  game.ChangeScreen([&game, target = ObjectHandle(view), given = view != nullptr,
                     title = std::string(title), body = std::string(body), ok = std::string(ok),
                     callback = std::move(callback)]() mutable {
    Object* shown = target.Get();
    if (given && shown == nullptr) return;
    const SoundPort effects = game.Effects();
    ui::BuildAlert(
        game.GetEngine(), shown, ui::PopupFrameOf(game.Units()), title, body, ok,
        [effects] { effects.Click(); }, std::move(callback));
    effects.Play(effects.Clips().popupSound, 0.5f, 0);
  });
}

DialogPort DialogsOf(Game& game) {
  return {[&game](Object* view, std::string_view title, std::string_view body, std::string_view ok,
                  std::string_view cancel, std::function<void(bool)> callback) {
            ShowConfirm(game, view, title, body, ok, cancel, std::move(callback));
          },
          [&game](Object* view, std::string_view title, std::string_view body,
                  std::string_view ok) { ShowAlert(game, view, title, body, ok); }};
}

void Game::ShowSaveFailure() {
  const SaveWatch::Failure failure = _saveWatch.TakeFailure();
  const std::string& reason = failure.reason;
  if (reason.empty() || _saveAlertShown) return;
  // Over whatever the player is looking at: the coin screen, the table or the lobby.
  Object* shop = shopView.Get();
  Object* view = shop != nullptr && shop->ActiveSelf() && Shop().IsShopViewBuilt() ? shop
                 : isPlaying                                                       ? gameView.Get()
                                                                                   : mainView.Get();
  if (view == nullptr) return;  // told at a later failure, once a screen exists
  _saveAlertShown = true;
  _platform.log.Error("saves: progress not saved (" + reason + "); telling the player");
  ShowAlert(*this, view, "PROGRESS NOT SAVED",
            failure.history ? "Your coins are stored, but the round could not be added to "
                              "your history: " +
                                  reason + ". The game keeps it and tries again at the next deal."
                            : "Your coins and settings could not be stored: " + reason +
                                  ". The game keeps trying at every save.",
            "OK");
}

}  // namespace cw
