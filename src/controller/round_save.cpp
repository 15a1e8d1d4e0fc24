#include "controller/round_save.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "engine/routine.hpp"
#include "money/money.hpp"
#include "rules/double_up.hpp"
#include "rules/evaluator.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "ui/card.hpp"
#include "ui/money_meters.hpp"

namespace cw {

using rules::RoundState;
using Phase = model::RoundInPlay::Phase;

namespace {

// How far back a start looks for the row of the round it brings back: only a kill inside the
// last round's own steps can have kept it out.
constexpr std::size_t kRowsLookedAt = 8;

Routine WaitUntilStored(RoundSave& save, std::function<void()> show) {
  while (!save.MayShow()) co_await NextFrame();
  show();
}

bool SameRound(const RoundRecord& a, const RoundRecord& b) {
  return a.time == b.time && a.variant == b.variant && a.dealt == b.dealt && a.drawn == b.drawn &&
         a.hands == b.hands && a.bet == b.bet && a.denom == b.denom && a.payout == b.payout;
}

}  // namespace

rules::RoundDealer& RoundSave::DealerFor(rules::DeckKind kind) {
  // The last round's row and picks go to the history before the dealing moves on from its seed.
  WriteOwed(true);
  if (_replay) return _owner.Dealing().ResumeRound(_replay->round.seed, kind, _replay->recordedId);
  return _owner.Dealing().StartRound(kind);
}

void RoundSave::Save(std::string_view what, const std::function<void()>& alsoStore) {
  IPreferences& preferences = _owner._platform.preferences;
  const std::string text = model::EncodeRoundInPlay(*_round);
  const bool stored = _owner.SaveMoney(true, [&] {
    // A set that fails fails the batch, which SaveMoney reports.
    static_cast<void>(WritePreference(preferences, kRoundInPlay, text));
    if (alsoStore) alsoStore();
  });
  if (!stored) _owner._platform.log.Error("cash: " + std::string(what) + " were not stored");
}

void RoundSave::Dealt() {
  _cards = {};
  if (!_owner._seat.Cards().empty()) _cards.dealt = _owner._seat.Cards()[0];
  if (_replay) {
    _replay->dealt = true;
    return;
  }
  const model::Wallet& wallet = _owner._wallet;
  const model::Table& seat = _owner._seat;
  model::RoundInPlay round;
  round.seed = _owner.Dealing().Seed();
  round.variant = seat.Variant();
  round.bet = seat.Bet();
  round.hands = seat.Hand();
  round.denom = wallet.Denom();
  round.cashBefore = wallet.Cash() + wallet.Unsettled();
  _round = round;
  Save("the deal's values");
}

void RoundSave::Drawn(const std::array<bool, 5>& held) {
  Game& game = _owner;
  std::vector<int> count(game.reward_type.size(), 0);
  const std::size_t hands =
      std::min(game._seat.Cards().size(), static_cast<std::size_t>(std::max(game._seat.Hand(), 0)));
  for (std::size_t h = 0; h < hands; ++h) {
    const int row = rules::CheckHand(game._seat.Cards()[h], game.reward_type);
    if (row >= 0) ++count[static_cast<std::size_t>(row)];
  }
  std::int64_t win = 0;
  for (std::size_t r = 0; r < count.size() && r < game.reward_unit.size(); ++r)
    win +=
        rules::RowPay(game.reward_unit, game.reward_full, static_cast<int>(r), game._seat.Bet()) *
        count[r];
  // The round is settled here, before its first new card shows.
  game._wallet.Pay(win);
  _cards.hands = game._seat.Cards();
  if (_replay) {
    _replay->drawn = true;
    return;
  }
  if (!_round) return;
  _round->phase = Phase::kDrawn;
  _round->held = held;
  _round->paidTime = game._platform.clock.UtcNow().Ticks();
  _round->cashAfter = game._wallet.Cash();
  IPreferences& preferences = game._platform.preferences;
  Save("the round's values", [&] {
    // Sets that fail fail the batch, which SaveMoney reports.
    const std::int32_t played = ReadPreference(preferences, kPlayCount);
    static_cast<void>(
        WritePreference(preferences, kPlayCount, played < INT32_MAX ? played + 1 : played));
    const std::int64_t winTotal =
        AddCoins(ReadPreference(preferences, kWinTotal), game._wallet.Denom() * win);
    static_cast<void>(WritePreference(preferences, kWinTotal, winTotal));
    const int variant = game._seat.Variant();
    if (variant >= 0 && static_cast<std::size_t>(variant) < game.gamePlayedCount.size()) {
      int& rounds = game.gamePlayedCount[static_cast<std::size_t>(variant)];
      if (rounds < INT32_MAX) ++rounds;
    }
    static_cast<void>(
        WritePreference(preferences, kGamePlayed, EncodeGamePlayed(game.gamePlayedCount)));
  });
  _rowOwed = true;
  _picksOwed = 0;
}

void RoundSave::PickDealt() {
  if (_replay) {
    _replay->pickStarted = true;
    return;
  }
  if (!_round) return;
  _round->pickOpen = true;
  Save("the pick's cards");
}

bool RoundSave::Picked(int position) {
  Game& game = _owner;
  const std::vector<rules::Hand>& cards = game._seat.Cards();
  const int at = std::clamp(position, 1, 4);
  const bool won =
      !cards.empty() && rules::PickBeatsDealer(cards[0][0], cards[0][static_cast<std::size_t>(at)]);
  if (game._wallet.Double() < 1) return won;
  const std::int64_t change = game._wallet.SettlePick(won);
  if (!cards.empty()) _cards.picks.push_back(cards[0]);
  if (_replay) {
    ++_replay->picksDone;
    _replay->pickStarted = false;
    return won;
  }
  if (!_round) return won;
  _round->pickOpen = false;
  _round->picks.push_back({at, won, game._wallet.Cash()});
  IPreferences& preferences = game._platform.preferences;
  const std::int64_t denom = game._wallet.Denom();
  Save("the double-up's values", [&] {
    // A set that fails fails the batch, which SaveMoney reports.
    static_cast<void>(WritePreference(
        preferences, kWinTotal, AddCoins(ReadPreference(preferences, kWinTotal), denom * change)));
  });
  ++_picksOwed;
  return won;
}

bool RoundSave::MayShow() {
  if (_replay) return true;
  IPreferences& preferences = _owner._platform.preferences;
  if (!preferences.Settled() && !_owner._platform.config.framesWaitForSaves) return false;
  // Durable, or frames that wait for the store: the history's writes go first.
  WriteOwed(true);
  return true;
}

void RoundSave::ShowWhenStored(std::function<void()> show) {
  if (MayShow()) {
    show();
    return;
  }
  Object* table = _owner.table.bg.Get();
  _owner._engine.StartRoutine(WaitUntilStored(*this, std::move(show)), table);
}

RoundSave::Cards RoundSave::DealAgain(const model::RoundInPlay& round, std::size_t picks) const {
  const rules::VariantFields variant = rules::LoadVariant(static_cast<rules::GAME>(round.variant));
  const std::unique_ptr<rules::RoundDealer> dealer =
      _owner.Dealing().makeDealer ? _owner.Dealing().makeDealer(round.seed)
                                  : std::make_unique<rules::RoundDealer>(round.seed);
  model::Table table;
  table.SetHand(round.hands);
  table.Deal(variant.isJoker, variant.isDeuce, *dealer);
  Cards cards;
  cards.dealt = table.Cards()[0];
  if (round.phase != Phase::kDrawn) return cards;
  table.Draw(round.held, *dealer);
  cards.hands = table.Cards();
  for (std::size_t k = 0; k < picks; ++k) {
    table.DealPick(*dealer);
    cards.picks.push_back(table.Cards()[0]);
  }
  return cards;
}

RoundRecord RoundSave::RowOf(const model::RoundInPlay& round, const Cards& cards) const {
  const auto game = static_cast<rules::GAME>(round.variant);
  const rules::VariantFields variant = rules::LoadVariant(game);
  RoundRecord row;
  row.variant = std::string(rules::GameName(game));
  row.time = round.paidTime;
  row.denom = round.denom;
  row.bet = round.bet;
  row.hands = round.hands;
  row.dealt = cards.dealt;
  row.held = round.held;
  if (!cards.hands.empty()) row.drawn = cards.hands[0];
  std::vector<int> count(variant.reward_type.size(), 0);
  for (const rules::Hand& hand : cards.hands) {
    const int r = rules::CheckHand(hand, variant.reward_type);
    if (r >= 0) ++count[static_cast<std::size_t>(r)];
  }
  for (std::size_t r = 0; r < count.size(); ++r) {
    if (count[r] > 0) {
      row.counts.push_back({variant.reward_type[r], count[r]});
      row.payout += rules::RowPay(variant, static_cast<int>(r), round.bet) * count[r];
    }
  }
  row.cashAfter = round.picks.empty() ? round.cashAfter : round.picks.back().cashAfter;
  for (std::size_t k = 0; k < round.picks.size() && k < cards.picks.size(); ++k) {
    const rules::Hand& pick = cards.picks[k];
    row.picks.push_back(
        {pick[0], pick[static_cast<std::size_t>(round.picks[k].position)], round.picks[k].won,
         rules::DoubleStake(static_cast<int>(row.payout), static_cast<int>(k) + 1)});
  }
  return row;
}

void RoundSave::WriteOwed(bool wait) {
  if (!_rowOwed && _picksOwed == 0) return;
  IPreferences& preferences = _owner._platform.preferences;
  if (!preferences.Settled()) {
    if (!wait) return;
    preferences.Flush();
  }
  const bool rowOwed = std::exchange(_rowOwed, false);
  const std::size_t picksOwed = std::exchange(_picksOwed, 0);
  if (!_round || _round->phase != Phase::kDrawn) return;
  const RoundRecord row = RowOf(*_round, _cards);
  IHistory& history = _owner._platform.history;
  ILog& log = _owner._platform.log;
  if (rowOwed) {
    const std::optional<std::int64_t> id = history.Append(row);
    _recordedId = id.value_or(0);
    if (!id) {
      log.Error("history: the round was not recorded");
      return;
    }
    const std::vector<std::array<bool, 5>> held(_cards.hands.size(), _round->held);
    _owner.Dealing().Record(*id, _cards.dealt, _cards.hands, held);
    return;
  }
  const std::int64_t id = _recordedId;
  if (id == 0) return;
  for (std::size_t k = row.picks.size() - std::min(picksOwed, row.picks.size());
       k < row.picks.size(); ++k) {
    if (!history.AddPick(id, row.picks[k], _round->picks[k].cashAfter))
      log.Error("history: the pick was not recorded");
  }
}

RoundSave::Missing RoundSave::RecordMissing(const model::RoundInPlay& round) {
  Missing missing;
  if (round.phase != Phase::kDrawn) return missing;
  IHistory& history = _owner._platform.history;
  ILog& log = _owner._platform.log;
  const Cards cards = DealAgain(round, round.picks.size());
  const RoundRecord row = RowOf(round, cards);
  const std::vector<RoundRecord> rows = history.ReadLast(kRowsLookedAt);
  const auto found = std::find_if(rows.rbegin(), rows.rend(),
                                  [&row](const RoundRecord& r) { return SameRound(r, row); });
  if (found == rows.rend()) {
    const std::optional<std::int64_t> id = history.Append(row);
    if (!id) {
      log.Error("history: the row of the round in play was not recorded");
      return missing;
    }
    missing.id = *id;
    log.Warning("history: the round in play had no row; it is recorded as round " +
                std::to_string(*id));
  } else {
    missing.id = found->id;
    for (std::size_t k = found->picks.size(); k < row.picks.size(); ++k) {
      if (!history.AddPick(missing.id, row.picks[k], round.picks[k].cashAfter)) {
        log.Error("history: a pick of the round in play was not recorded");
        break;
      }
      log.Warning("history: pick " + std::to_string(k + 1) + " of round " +
                  std::to_string(missing.id) + " was missing; it is recorded");
    }
  }
  const std::vector<DealRecord> deals = history.ReadDeals(kRowsLookedAt);
  const auto deal = std::find_if(deals.begin(), deals.end(), [&missing](const DealRecord& d) {
    return d.roundId == missing.id;
  });
  if (deal != deals.end()) {
    missing.revealed = !deal->seed.empty();
    return missing;
  }
  const rules::VariantFields variant = rules::LoadVariant(static_cast<rules::GAME>(round.variant));
  const std::vector<std::array<bool, 5>> held(cards.hands.size(), round.held);
  static_cast<void>(
      _owner.Dealing().ResumeRound(round.seed, {variant.isJoker, variant.isDeuce}, missing.id));
  _owner.Dealing().Record(missing.id, cards.dealt, cards.hands, held);
  return missing;
}

bool RoundSave::Restore() {
  Game& game = _owner;
  IPreferences& preferences = game._platform.preferences;
  ILog& log = game._platform.log;
  const std::string text = ReadPreference(preferences, kRoundInPlay);
  if (text.empty()) return false;
  const std::optional<model::RoundInPlay> round = model::DecodeRoundInPlay(text);
  const auto forget = [&](const std::string& why) {
    log.Warning("round: " + why + "; it is not brought back");
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(preferences, kRoundInPlay, ""));
    return false;
  };
  if (!round || !IsAllowed(kHand.allowed, round->hands) || !IsAllowed(kDenom.allowed, round->denom))
    return forget("\"" + std::string(kRoundInPlay.name) + "\" holds no round the game stores");
  const Missing missing = RecordMissing(*round);
  // Once its seed is in the history, the round's remaining cards are known to anyone.
  if (missing.revealed) return forget("the round in play has its seed shown");
  _round = *round;
  Replay replay;
  replay.round = *round;
  replay.storedCash = game._wallet.Cash();
  replay.recordedId = missing.id;
  replay.speed = game._speed;
  _replay = replay;
  _recordedId = missing.id;
  // Played through again from the cash before its deal, at once; the stored cash is put back at
  // the end.
  static_cast<void>(game._wallet.SetDenom(round->denom));
  game._wallet.Load(round->cashBefore);
  game._seat.SetBet(round->bet);
  game._seat.SetHand(round->hands);
  game._speed = 4;
  log.Info("round: the round in play comes back at its table");
  game.OnGame(round->variant);
  return true;
}

void RoundSave::Step() {
  WriteOwed(false);
  if (!_replay || !_owner.isPlaying) return;
  Game& game = _owner;
  Replay& replay = *_replay;
  const RoundState state = game._seat.State();
  if (!replay.dealt) {
    if (state == RoundState::kReady) game.StartDeal();
    return;
  }
  if (replay.round.phase == Phase::kHolding) {
    if (state == RoundState::kHolding) FinishReplay();
    return;
  }
  if (!replay.drawn) {
    if (state != RoundState::kHolding) return;
    for (int p = 0; p < 5; ++p) {
      const Card* card = game.table.cards0[static_cast<std::size_t>(p)].Get();
      const bool held = card != nullptr && card->held();
      if (held != replay.round.held[static_cast<std::size_t>(p)]) game.HoldHands(p, true);
    }
    game.StartDraw();
    return;
  }
  const bool picksLeft = replay.picksDone < replay.round.picks.size();
  if (picksLeft || replay.round.pickOpen) {
    if (state == RoundState::kReady && !replay.pickStarted) {
      game.StartDouble();
    } else if (state == RoundState::kPicking) {
      if (picksLeft) {
        game.OpenCard(replay.round.picks[replay.picksDone].position);
      } else {
        FinishReplay();
      }
    }
    return;
  }
  if (state == RoundState::kReady) FinishReplay();
}

void RoundSave::FinishReplay() {
  Game& game = _owner;
  const Replay replay = *_replay;
  _replay.reset();
  game._speed = replay.speed;
  game._wallet.Resume(replay.storedCash);
  const model::Wallet& wallet = game._wallet;
  if (replay.round.pickOpen) {
    // The stake of the pick under way stays off the meters until it is decided.
    const std::int64_t stake = wallet.DoubleStake();
    ShowMoney(game.Meters(), wallet.Cash() - stake * wallet.Denom(), wallet.Credit() - stake,
              {.lobbyAndShop = false});
  } else {
    ShowMoney(game.Meters(), wallet.Cash(), wallet.Credit());
  }
}

bool RoundSave::Left() {
  WriteOwed(true);
  if (_replay) return false;
  if (!_round) return true;
  if (_round->phase != Phase::kDrawn || _round->pickOpen) return false;
  _round.reset();
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_owner._platform.preferences, kRoundInPlay, ""));
  return true;
}

}  // namespace cw
