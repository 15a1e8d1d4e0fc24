#include "controller/round_save.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "controller/seeded_dealing.hpp"
#include "engine/engine.hpp"
#include "engine/routine.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "money/money.hpp"
#include "rules/double_up.hpp"
#include "rules/evaluator.hpp"
#include "rules/round_seed.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"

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

RoundSave::RoundSave(Engine& engine, const Platform& platform, Sources sources)
    : _engine(engine), _platform(platform), _sources(std::move(sources)) {}

rules::RoundDealer& RoundSave::DealerFor(rules::DeckKind kind) {
  if (_replay) {
    WriteOwed(true, false);
    return _sources.dealing.ResumeRound(_replay->round.seed, kind, _replay->recordedId);
  }
  // The last round's row and picks go to the history before the dealing moves on from its seed.
  SettleOwed();
  return _sources.dealing.StartRound(kind);
}

void RoundSave::SettleOwed() {
  const bool olderOwed = !_owed.empty();
  // With no older round waiting before it, a refused row is tried again from the cards on the
  // table; else it joins the rounds owed, which go in oldest first.
  WriteOwed(true, !olderOwed);
  KeepOwed();
  if (olderOwed) WriteRoundsOwed();
}

bool RoundSave::Save(std::string_view what, const std::function<void()>& alsoStore) {
  IPreferences& preferences = _platform.preferences;
  const std::string text = model::EncodeRoundInPlay(*_round);
  const bool stored = _sources.saveMoney([&] {
    // A set that fails fails the batch, which SaveMoney reports.
    static_cast<void>(WritePreference(preferences, kRoundInPlay, text));
    if (alsoStore) alsoStore();
  });
  if (!stored) _platform.log.Error("cash: " + std::string(what) + " were not stored");
  return stored;
}

void RoundSave::Dealt() {
  _cards = {};
  if (!_sources.table.Cards().empty()) _cards.dealt = _sources.table.Cards()[0];
  if (_replay) {
    _replay->dealt = true;
    return;
  }
  const model::Wallet& wallet = _sources.wallet;
  const model::Table& seat = _sources.table;
  model::RoundInPlay round;
  round.seed = _sources.dealing.Seed();
  round.variant = seat.Variant();
  round.bet = seat.Bet();
  round.hands = seat.Hand();
  round.denom = wallet.Denom();
  round.cashBefore = wallet.Cash() + wallet.Unsettled();
  _round = round;
  _heldToStore.reset();
  // The rounds owed change with the round that replaces the last one: one step, so a kill
  // cannot lose the last round from both.
  const bool owedChanged = _owedChanged;
  const std::string owed = model::EncodeRoundsOwed(_owed);
  const bool stored = Save("the deal's values", [&] {
    if (owedChanged) static_cast<void>(WritePreference(_platform.preferences, kRoundsOwed, owed));
  });
  if (stored) _owedChanged = false;
}

void RoundSave::Drawn(const std::array<bool, 5>& held, std::int64_t win) {
  const model::Wallet& wallet = _sources.wallet;
  const model::Table& seat = _sources.table;
  _cards.hands = seat.Cards();
  if (_replay) {
    _replay->drawn = true;
    return;
  }
  if (!_round) return;
  _round->phase = Phase::kDrawn;
  _round->holdsChosen = false;
  _round->held = held;
  _round->paidTime = _platform.clock.UtcNow().Ticks();
  _round->cashAfter = wallet.Cash();
  IPreferences& preferences = _platform.preferences;
  Save("the round's values", [&] {
    // Sets that fail fail the batch, which SaveMoney reports.
    const std::int32_t played = ReadPreference(preferences, kPlayCount);
    static_cast<void>(
        WritePreference(preferences, kPlayCount, played < INT32_MAX ? played + 1 : played));
    const std::int64_t winTotal =
        AddCoins(ReadPreference(preferences, kWinTotal), wallet.Denom() * win);
    static_cast<void>(WritePreference(preferences, kWinTotal, winTotal));
    std::vector<int>& counts = _sources.gamePlayedCount;
    const int variant = seat.Variant();
    if (variant >= 0 && static_cast<std::size_t>(variant) < counts.size()) {
      int& rounds = counts[static_cast<std::size_t>(variant)];
      if (rounds < INT32_MAX) ++rounds;
    }
    static_cast<void>(WritePreference(preferences, kGamePlayed, EncodeGamePlayed(counts)));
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

void RoundSave::Picked(int position, bool won, std::int64_t change) {
  const std::vector<rules::Hand>& cards = _sources.table.Cards();
  if (!cards.empty()) _cards.picks.push_back(cards[0]);
  if (_replay) {
    ++_replay->picksDone;
    _replay->pickStarted = false;
    return;
  }
  if (!_round) return;
  _round->pickOpen = false;
  _round->picks.push_back({position, won, _sources.wallet.Cash()});
  IPreferences& preferences = _platform.preferences;
  const std::int64_t denom = _sources.wallet.Denom();
  Save("the double-up's values", [&] {
    // A set that fails fails the batch, which SaveMoney reports.
    static_cast<void>(WritePreference(
        preferences, kWinTotal, AddCoins(ReadPreference(preferences, kWinTotal), denom * change)));
  });
  ++_picksOwed;
}

void RoundSave::Held(const std::array<bool, 5>& held) {
  if (_replay || !_round || _round->phase != Phase::kHolding) return;
  _heldToStore = held;
}

bool RoundSave::MayShow() {
  if (_replay) return true;
  IPreferences& preferences = _platform.preferences;
  if (!preferences.Settled()) {
    if (!_platform.config.framesWaitForSaves) return false;
    // Frames no display paces wait for the store here instead: a kill after this frame must
    // find what it shows stored.
    preferences.Flush();
  }
  // Durable: the history's writes go first.
  WriteOwed(true, false);
  return true;
}

void RoundSave::ShowWhenStored(std::function<void()> show, Object* owner) {
  if (MayShow()) {
    show();
    return;
  }
  _engine.StartRoutine(WaitUntilStored(*this, std::move(show)), owner);
}

RoundSave::Cards RoundSave::DealAgain(const model::RoundInPlay& round, std::size_t picks) const {
  const rules::VariantFields variant = rules::LoadVariant(static_cast<rules::GAME>(round.variant));
  const std::unique_ptr<rules::RoundDealer> dealer =
      _sources.dealing.makeDealer ? _sources.dealing.makeDealer(round.seed)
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

void RoundSave::WriteOwed(bool wait, bool retry) {
  if (!_rowOwed && _picksOwed == 0) return;
  // A history that refused a write is tried again at the next deal, not every frame.
  if (_historyRefused && !retry) return;
  _historyRefused = false;
  IPreferences& preferences = _platform.preferences;
  if (!preferences.Settled()) {
    if (!wait) return;
    preferences.Flush();
  }
  const bool rowOwed = std::exchange(_rowOwed, false);
  const std::size_t picksOwed = std::exchange(_picksOwed, 0);
  if (!_round || _round->phase != Phase::kDrawn) return;
  const RoundRecord row = RowOf(*_round, _cards);
  IHistory& history = _platform.history;
  ILog& log = _platform.log;
  if (rowOwed) {
    const std::optional<std::int64_t> id = history.Append(row);
    _recordedId = id.value_or(0);
    if (!id) {
      // Still owed, with every pick the row will carry; the player is told by the save watch.
      log.Error("history: the round was not recorded; it is kept for the next deal");
      _rowOwed = true;
      _historyRefused = true;
      return;
    }
    const std::vector<std::array<bool, 5>> held(_cards.hands.size(), _round->held);
    _sources.dealing.Record(*id, _cards.dealt, _cards.hands, held);
    return;
  }
  const std::int64_t id = _recordedId;
  if (id == 0) return;
  for (std::size_t k = row.picks.size() - std::min(picksOwed, row.picks.size());
       k < row.picks.size(); ++k) {
    if (!history.AddPick(id, row.picks[k], _round->picks[k].cashAfter)) {
      log.Error("history: the pick was not recorded; it is kept for the next deal");
      _picksOwed = row.picks.size() - k;
      _historyRefused = true;
      return;
    }
  }
}

void RoundSave::KeepOwed() {
  if (!_round || _round->phase != Phase::kDrawn || (!_rowOwed && _picksOwed == 0)) return;
  _owed.push_back(*_round);
  _rowOwed = false;
  _picksOwed = 0;
  _owedChanged = true;
  // No more than the history itself keeps.
  if (_owed.size() > IHistory::kKeptRounds) {
    _owed.erase(_owed.begin());
    _platform.log.Error("history: more rounds are owed than it keeps; the oldest is dropped");
  }
}

void RoundSave::WriteRoundsOwed() {
  if (_owed.empty()) return;
  // The dealing's own round is over too; its seed goes down before another round is resumed.
  _sources.dealing.Reveal();
  ILog& log = _platform.log;
  while (!_owed.empty()) {
    const model::RoundInPlay& round = _owed.front();
    // Rows written since the last store of the list may be in the history already.
    const Missing missing = RecordMissing(round, kRowsLookedAt + _owed.size());
    if (missing.id == 0) {
      _historyRefused = true;
      return;
    }
    if (missing.dealWritten) {
      _sources.dealing.Reveal();
    } else if (!missing.revealed &&
               !_platform.history.RevealSeed(missing.id, rules::SeedHex(round.seed))) {
      log.Error("history: the seed of round " + std::to_string(missing.id) + " was not recorded");
    }
    log.Info("history: round " + std::to_string(missing.id) + " was owed; it is recorded");
    _owed.erase(_owed.begin());
    _owedChanged = true;
  }
  _historyRefused = false;
}

void RoundSave::StoreRoundsOwed() {
  if (!_owedChanged) return;
  // A failed save reaches the player through the save watch.
  if (WritePreference(_platform.preferences, kRoundsOwed, model::EncodeRoundsOwed(_owed)))
    _owedChanged = false;
}

RoundSave::Missing RoundSave::RecordMissing(const model::RoundInPlay& round, std::size_t lookBack) {
  Missing missing;
  if (round.phase != Phase::kDrawn) return missing;
  IHistory& history = _platform.history;
  ILog& log = _platform.log;
  const Cards cards = DealAgain(round, round.picks.size());
  const RoundRecord row = RowOf(round, cards);
  const std::vector<RoundRecord> rows = history.ReadLast(lookBack);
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
  const std::vector<DealRecord> deals = history.ReadDeals(lookBack);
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
      _sources.dealing.ResumeRound(round.seed, {variant.isJoker, variant.isDeuce}, missing.id));
  _sources.dealing.Record(missing.id, cards.dealt, cards.hands, held);
  missing.dealWritten = true;
  return missing;
}

std::optional<model::RoundInPlay> RoundSave::Restore(int speed) {
  IPreferences& preferences = _platform.preferences;
  ILog& log = _platform.log;
  // The rounds a failing history owed, before the round in play, which came after them.
  const model::RoundsOwedRead owed =
      model::DecodeRoundsOwed(ReadPreference(preferences, kRoundsOwed));
  _owed = owed.rounds;
  if (owed.damaged > 0) {
    log.Warning("history: " + std::to_string(owed.damaged) + " of the rounds owed in \"" +
                std::string(kRoundsOwed.name) + "\" could not be read; they are dropped");
    _owedChanged = true;
  }
  WriteRoundsOwed();
  StoreRoundsOwed();
  const std::string text = ReadPreference(preferences, kRoundInPlay);
  if (text.empty()) return std::nullopt;
  const std::optional<model::RoundInPlay> round = model::DecodeRoundInPlay(text);
  const auto forget = [&](const std::string& why) -> std::optional<model::RoundInPlay> {
    log.Warning("round: " + why + "; it is not brought back");
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(preferences, kRoundInPlay, ""));
    return std::nullopt;
  };
  if (!round || !IsAllowed(kHand.allowed, round->hands) || !IsAllowed(kDenom.allowed, round->denom))
    return forget("\"" + std::string(kRoundInPlay.name) + "\" holds no round the game stores");
  const Missing missing = RecordMissing(*round, kRowsLookedAt + owed.rounds.size());
  // Once its seed is in the history, the round's remaining cards are known to anyone.
  if (missing.revealed) return forget("the round in play has its seed shown");
  _round = *round;
  // A paid round the history still refuses stays owed, for the next deal.
  if (round->phase == Phase::kDrawn && missing.id == 0) {
    _rowOwed = true;
    _historyRefused = true;
  }
  Replay replay;
  replay.round = *round;
  replay.storedCash = _sources.wallet.Cash();
  replay.recordedId = missing.id;
  replay.speed = speed;
  _replay = replay;
  _recordedId = missing.id;
  log.Info("round: the round in play comes back at its table");
  return round;
}

void RoundSave::Step() {
  WriteOwed(false, false);
  if (!_heldToStore) return;
  IPreferences& preferences = _platform.preferences;
  const bool wait = _platform.config.framesWaitForSaves;
  // Taps faster than the store collapse into one write; frames no display paces wait instead.
  if (!preferences.Settled() && !wait) return;
  if (_round && _round->phase == Phase::kHolding && !_replay) {
    _round->holdsChosen = true;
    _round->held = *_heldToStore;
    // A failed save reaches the player through the save watch.
    static_cast<void>(
        WritePreference(preferences, kRoundInPlay, model::EncodeRoundInPlay(*_round)));
    if (wait) preferences.Flush();
  }
  _heldToStore.reset();
}

RoundSave::Move RoundSave::NextMove(RoundState state) {
  using Kind = Move::Kind;
  if (!_replay) return {};
  Replay& replay = *_replay;
  if (!replay.dealt) return {.kind = state == RoundState::kReady ? Kind::kDeal : Kind::kWait};
  if (replay.round.phase == Phase::kHolding) {
    if (state != RoundState::kHolding) return {};
    if (replay.round.holdsChosen && !replay.holdsSet) {
      replay.holdsSet = true;
      return {.kind = Kind::kHold, .held = replay.round.held};
    }
    return FinishReplay();
  }
  if (!replay.drawn) {
    if (state != RoundState::kHolding) return {};
    return {.kind = Kind::kDraw, .held = replay.round.held};
  }
  const bool picksLeft = replay.picksDone < replay.round.picks.size();
  if (picksLeft || replay.round.pickOpen) {
    if (state == RoundState::kReady && !replay.pickStarted) return {.kind = Kind::kStartPick};
    if (state != RoundState::kPicking) return {};
    if (!picksLeft) return FinishReplay();
    return {.kind = Kind::kPick, .position = replay.round.picks[replay.picksDone].position};
  }
  return state == RoundState::kReady ? FinishReplay() : Move{};
}

RoundSave::Move RoundSave::FinishReplay() {
  const Replay replay = *_replay;
  _replay.reset();
  return {.kind = Move::Kind::kFinish,
          .storedCash = replay.storedCash,
          .speed = replay.speed,
          .pickOpen = replay.round.pickOpen};
}

bool RoundSave::Left() {
  WriteOwed(true, false);
  if (_replay) return false;
  if (!_round) return true;
  if (_round->phase != Phase::kDrawn || _round->pickOpen) return false;
  // The list first: a kill between the two writes leaves the round in both, never in neither.
  SettleOwed();
  StoreRoundsOwed();
  _round.reset();
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kRoundInPlay, ""));
  return true;
}

}  // namespace cw
