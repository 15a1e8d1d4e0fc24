/*
 * Compares the player's hold with the best one from the open variant's tables, and keeps the
 * session's tally and list of mistakes. Opening a table opens its tables and Frame delivers them;
 * Dealt marks a hand as waiting, and Advice works out its answer once the tables are ready.
 * HoldsDraw judges the hold at the draw and may stop it once, then RoundFinished counts the
 * verdict that went through. The cached advice, the pending flag, the flagged hold and the draw's
 * verdict carry this from step to step, so Dealt clears what the last hand left.
 */
#include "controller/trainer_session.hpp"

#include <cstdio>
#include <utility>

#include "controller/layout_units.hpp"
#include "engine/engine.hpp"
#include "model/table.hpp"
#include "money/number_format.hpp"
#include "rules/strategy_chart.hpp"
#include "rules/variants.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/card.hpp"
#include "ui/layout.hpp"
#include "ui/strategy_view.hpp"
#include "ui/table_screen.hpp"
#include "ui/table_widgets.hpp"
#include "ui/trainer_view.hpp"
#include "widgets/label.hpp"

namespace cw {

namespace {

// A code is suit * 100 + rank, with 0 for the joker. 314 splits into suit 3 and rank 14 and reads
// as the ace of clubs; 212 is the queen of hearts. Rank 1 reads as "2", the same as rank 2, while
// the ace is 14.
std::string CardName(int code) {
  if (code == 0) return "JOKER";
  const int rank = code % 100;
  std::string name;
  switch (rank) {
    case 1:
      name = "2";
      break;
    case 11:
      name = "J";
      break;
    case 12:
      name = "Q";
      break;
    case 13:
      name = "K";
      break;
    case 14:
      name = "A";
      break;
    default:
      name = std::to_string(rank);
      break;
  }
  // Spades, hearts, clubs, diamonds: the fallback font carries them on the desktop and the page.
  static constexpr const char* kSuits[] = {"?", "\u2660", "\u2665", "\u2663", "\u2666"};
  const int suit = code / 100;
  // The range check keeps an odd code from indexing past kSuits; such a card shows "?" for its
  // suit.
  return name + (suit >= 1 && suit <= 4 ? kSuits[suit] : "?");
}

ui::TrainerFigures FiguresOf(const rules::TrainerTally& tally) {
  return {FormatPlain(tally.Rounds()), FormatPlain(tally.Mistakes()),
          rules::CreditsText(tally.LostHundredths()), tally.AccuracyText()};
}

// The cards of `hand` at the positions in `mask`, "DRAW FIVE" for none.
std::string HoldCards(const rules::Hand& hand, unsigned mask) {
  // Bit p stands for position p, so mask 0b00101 names the first and third cards with one space
  // between them.
  std::string cards;
  for (unsigned p = 0; p < 5; ++p) {
    if (((mask >> p) & 1u) == 0) continue;
    if (!cards.empty()) cards += ' ';
    cards += CardName(hand[p]);
  }
  return cards.empty() ? "DRAW FIVE" : cards;
}

}  // namespace

// The chart's line is optional and takes its line break with it when empty. The closing words rely
// on HoldsDraw, which lets the same hold through on the next press.
std::string TrainerSession::MistakeText(const rules::TrainerAdvice& advice,
                                        const rules::HoldVerdict& verdict,
                                        const std::string& line) {
  const std::string cards = HoldCards(advice.dealt, verdict.best);
  auto worth = [&advice](unsigned mask) {
    return rules::CreditsText(advice.HandValue(mask).Hundredths());
  };
  return "MISTAKE  BEST: " + cards + "  COST " + rules::CreditsText(verdict.costHundredths) +
         " CREDITS\nYOURS EV " + worth(verdict.chosen) + "  BEST EV " + worth(verdict.best) +
         " PER HAND" + (line.empty() ? "" : "\n" + line) + "\nDRAW AGAIN TO KEEP YOURS";
}

ui::TrainerReviewRow TrainerSession::ReviewRow(const Mistake& mistake) {
  const std::string cost = rules::CreditsText(mistake.costHundredths);
  // Checked before the casts to GAME below; a mistake made without a valid variant gets an empty
  // title and an empty chart verdict, but keeps its cards and values.
  const bool known = mistake.variant >= 0 && mistake.variant < rules::GAMES;
  return {HoldCards(mistake.dealt, 0b11111u) + "  COST " + cost + "\nYOURS " +
              HoldCards(mistake.dealt, mistake.chosen) + "  BEST " +
              HoldCards(mistake.dealt, mistake.best),
          mistake.dealt,
          mistake.chosen,
          mistake.best,
          "YOUR HOLD  EV " + rules::CreditsText(mistake.yoursHundredths) + " PER HAND",
          "BEST HOLD  EV " + rules::CreditsText(mistake.bestHundredths) + " PER HAND",
          "COST " + cost + " CREDITS",
          known ? rules::Title(static_cast<rules::GAME>(mistake.variant)) : std::string(),
          known ? rules::ChartVerdict(static_cast<rules::GAME>(mistake.variant), mistake.dealt,
                                      mistake.chosen)
                : std::string()};
}

std::string TrainerSession::HintText(const rules::TrainerAdvice& advice) {
  return "BEST HOLD  EV " + rules::CreditsText(advice.HandValue(advice.best).Hundredths()) +
         " PER HAND";
}

// Both directions can use the table's own paths: with _on already set to false, TableOpened closes
// the tables instead of opening them. That is why _on is assigned first.
void TrainerSession::Switch(bool on) {
  _on = on;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kIsTrainer, on));
  if (_seat.isPlaying) {
    TableOpened();
  } else {
    TableLeft();
  }
}

// Runs every frame, but touches the buttons only when the pressable state changes. Turning the
// trainer off during a hold is such a change, as is the deal or the draw.
void TrainerSession::Frame() {
  _tables.Deliver(_engine.FrameCount());
  const bool pressable = _on && _seat.table.State() == rules::RoundState::kHolding;
  if (pressable == _hintPressable) return;
  if (TextButton* button = _hintButton.Get()) button->SetInteractable(pressable);
  // Stored before the call below, because ShowHintButton reads it to choose between the two
  // buttons and the commitment.
  _hintPressable = pressable;
  ShowHintButton();
}

void TrainerSession::TableOpened() {
  ShowHintButton();
  // With the trainer off or no variant at the table, tables opened earlier are let go, together
  // with the advice that came from them.
  if (!_on || _seat.table.Variant() < 0) {
    _tables.Close();
    _advice.reset();
    return;
  }
  _tables.SetMode(_platform.config.workers);
  _tables.Open(static_cast<rules::GAME>(_seat.table.Variant()));
}

void TrainerSession::TableLeft() {
  _tables.Close();
  _advice.reset();
  ShowHintButton();
}

void TrainerSession::ShowHintButton() {
  // HINT and CHART stand in the commitment's place, so they show only while a dealt hand waits;
  // the commitment has the place before the deal and after the draw.
  const bool shown = _on && _hintPressable;
  if (TextButton* button = _hintButton.Get()) button->GetObject().SetActive(shown);
  if (TextButton* button = _chartButton.Get()) button->GetObject().SetActive(shown);
  if (Label* label = _seat.widgets.commitmentText.Get()) label->GetObject().SetActive(!shown);
}

void TrainerSession::BuildHintButton(Object* safe) {
  if (safe == nullptr) return;
  const ui::ScreenUnits units = _seat.units.Units();
  _hintButton = ui::BuildHintButton(_engine, safe, units, [this] {
    _sound.Click();
    Hint();
  });
  _chartButton = ui::BuildChartButton(_engine, safe, units, [this] {
    _sound.Click();
    ShowStrategy(_seat.gameView.Get());
  });
  // Pressable from the next frame on, when it may be.
  if (TextButton* button = _hintButton.Get()) button->SetInteractable(false);
  // Matches the disabled button just built. Had it stayed true from an earlier button, Frame would
  // see no change during a hold and leave the new one disabled.
  _hintPressable = false;
  ShowHintButton();
}

Object* TrainerSession::HintObject() const {
  const TextButton* button = _hintButton.Get();
  return button != nullptr ? &button->GetObject() : nullptr;
}

// Clears the marks and judgement of the previous hand before asking for advice. The result is
// ignored here: if the tables are not ready yet, the pending flag lets a later Advice call try
// again.
void TrainerSession::Dealt() {
  ui::MarkBestHold(_engine, _seat.widgets.cards0, 0);
  _advice.reset();
  _flagged.reset();
  _drawVerdict.reset();
  _dealtPending = true;
  static_cast<void>(Advice());
}

// Works the answer out at most once per hand and returns a pointer into _advice, which is good
// only until that is reset by a new deal, the round's end or the table closing. Null means the
// trainer is off or there is no answer yet, so callers must check it.
const rules::TrainerAdvice* TrainerSession::Advice() {
  if (!_on) return nullptr;
  // The pending flag limits new advice to a hand still waiting for its draw; an answer already
  // cached is returned even after the flag is cleared.
  if (!_advice && _dealtPending && !_seat.table.Cards().empty() && _tables.IsReady()) {
    _advice = _tables.Advise(_seat.table.Cards().front(), _seat.table.Bet(), _seat.table.Hand());
  }
  return _advice ? &*_advice : nullptr;
}

// Returns a copy, so the caller does not depend on _advice staying in place. Unlike Advice, it
// also answers with the trainer off and waits for tables that are not ready; an empty result means
// no hand is being held or the wait failed.
std::optional<rules::TrainerAdvice> TrainerSession::AdviseDealt() {
  const model::Table& seat = _seat.table;
  if (seat.Variant() < 0 || seat.State() != rules::RoundState::kHolding || seat.Cards().empty())
    return std::nullopt;
  if (const rules::TrainerAdvice* advice = Advice()) return *advice;
  // With the trainer off the tables are opened for this answer; the table's next showing or the
  // lobby lets them go again.
  const auto variant = static_cast<rules::GAME>(seat.Variant());
  // Tables already open for this variant are kept, so a load in progress is waited for rather than
  // started again.
  if (_tables.Opened() != variant) {
    _tables.SetMode(_platform.config.workers);
    _tables.Open(variant);
  }
  if (!_tables.WaitUntilReady()) return std::nullopt;
  return _tables.Advise(seat.Cards().front(), seat.Bet(), seat.Hand());
}

void TrainerSession::Hint() {
  if (_seat.table.State() != rules::RoundState::kHolding) return;
  const rules::TrainerAdvice* advice = Advice();
  if (advice == nullptr) return;
  for (int p = 0; p < 5; ++p) {
    const Card* card = _seat.widgets.cards0[static_cast<std::size_t>(p)].Get();
    if (card == nullptr) continue;
    const bool best = ((advice->best >> p) & 1u) != 0;
    // The call carries no wanted state, so it is made only where the card differs from the advice.
    // With best 0b00011 and cards 0 and 4 held, it runs for positions 1 and 4 and leaves the
    // others alone.
    if (card->held() != best) _seat.hold(p);
  }
  ui::MarkBestHold(_engine, _seat.widgets.cards0, advice->best);
  ShowMessage(HintText(*advice));
}

// True means the draw is stopped and the mistake is shown; false lets it go ahead. Without advice
// the draw is never stopped and leaves no verdict, so the round is not counted.
bool TrainerSession::HoldsDraw() {
  const rules::TrainerAdvice* advice = Advice();
  // Cleared only after Advice has run, since Advice needs the flag to work out an answer not
  // cached yet.
  _dealtPending = false;
  if (advice == nullptr) return false;
  std::array<bool, 5> held{};
  for (std::size_t p = 0; p < held.size(); ++p) {
    const Card* card = _seat.widgets.cards0[p].Get();
    // A card that no longer exists counts as not held.
    held[p] = card != nullptr && card->held();
  }
  const rules::HoldVerdict verdict = advice->Judge(rules::HoldMask(held));
  // Only the last flagged hold is remembered. Holding 0b00001 by mistake stops the first press and
  // passes on the second, but changing to a mistaken 0b00010 in between stops the draw again.
  if (verdict.mistake && _flagged != verdict.chosen) {
    _flagged = verdict.chosen;
    // The deal waits for another press: the hand is dealt still.
    _dealtPending = true;
    const std::string line =
        _seat.table.Variant() >= 0 && _seat.table.Variant() < rules::GAMES
            ? rules::ChartVerdict(static_cast<rules::GAME>(_seat.table.Variant()), advice->dealt,
                                  verdict.chosen)
            : std::string();
    ShowMessage(MistakeText(*advice, verdict, line));
    ui::MarkBestHold(_engine, _seat.widgets.cards0, verdict.best);
    return true;
  }
  ui::MarkBestHold(_engine, _seat.widgets.cards0, 0);
  // Kept until RoundFinished, so only the hold actually drawn with is counted, not one that was
  // flagged and then corrected.
  _drawVerdict = verdict;
  return false;
}

void TrainerSession::RoundFinished() {
  if (_drawVerdict) {
    _tally.Add(*_drawVerdict);
    // The list entry takes its two hand values from _advice, which leaving the table clears; the
    // tally needs only the verdict and is updated regardless. Both are read before the resets
    // below.
    if (_drawVerdict->mistake && _advice) {
      _mistakes.push_back(
          {_advice->dealt, _drawVerdict->chosen, _drawVerdict->best, _drawVerdict->costHundredths,
           _advice->HandValue(_drawVerdict->chosen).Hundredths(),
           _advice->HandValue(_drawVerdict->best).Hundredths(), _seat.table.Variant()});
    }
  }
  _drawVerdict.reset();
  _advice.reset();
  _dealtPending = false;
}

void TrainerSession::ShowMessage(const std::string& text) {
  ui::ShowBoardMessage(_seat.widgets, text);
}

void TrainerSession::ShowStats(Object* view) {
  if (view == nullptr) return;
  const ui::ScreenUnits units = _seat.units.Units();
  ui::TrainerStatsContent content;
  content.figures = FiguresOf(_tally);
  content.click = [this] { _sound.Click(); };
  content.fourColour = ReadPreference(_platform.preferences, kIsFourColour);
  // Built when asked for, not when the popup opens, and walked backwards so the newest mistake
  // comes first.
  content.review = [this] {
    std::vector<ui::TrainerReviewRow> rows;
    for (auto mistake = _mistakes.rbegin(); mistake != _mistakes.rend(); ++mistake)
      rows.push_back(ReviewRow(*mistake));
    return rows;
  };
  // Clears the tally and the mistakes together so they cannot disagree, and returns the new
  // figures for the popup to show.
  content.onReset = [this] {
    _tally.Reset();
    _mistakes.clear();
    return FiguresOf(_tally);
  };
  if (_seat.isPlaying) {
    // The view is held by handle and looked up at the press; ShowStrategy does nothing if that
    // gives null.
    content.onStrategy = [this, target = ObjectHandle(view)] { ShowStrategy(target.Get()); };
  }
  ui::BuildTrainerStats(_engine, view, ui::PopupFrameOf(units), std::move(content));
}

void TrainerSession::ShowStrategy(Object* view) {
  // The range check comes before the cast, so the chart and variant are looked up only for a real
  // game.
  if (view == nullptr || _seat.table.Variant() < 0 || _seat.table.Variant() >= rules::GAMES) return;
  const auto game = static_cast<rules::GAME>(_seat.table.Variant());
  const rules::StrategyChart& chart = rules::KeptChart(game);
  const rules::VariantFields variant = rules::LoadVariant(game);
  const rules::PatternContext context = rules::PatternContext::Of(variant);
  ui::StrategyContent content;
  content.title = rules::Title(game);
  // Takes a return per credit staked: 0.9954 becomes "99.54%".
  auto percent = [](double perCredit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100 * perCredit);
    return std::string(text);
  };
  content.summary =
      "THIS CHART " + percent(chart.chartReturn) + "  PERFECT PLAY " + percent(chart.perfectReturn);
  // Keeps the chart's own order, because the line marked below comes from a search of chart.lines.
  for (const rules::ChartLine& line : chart.lines) {
    content.lines.push_back(rules::PatternText(line.pattern, context));
  }
  // A line is marked only while a dealt hand waits for its hold; at other times, or when no line
  // fits, the chart opens unmarked.
  if (_seat.table.State() == rules::RoundState::kHolding && !_seat.table.Cards().empty()) {
    if (const auto pick =
            rules::ChartHold(chart.lines, context, variant, _seat.table.Cards().front())) {
      content.marked = pick->line;
    }
  }
  content.click = [this] { _sound.Click(); };
  const ui::ScreenUnits units = _seat.units.Units();
  ui::BuildStrategyChart(_engine, view, ui::PopupFrameOf(units), std::move(content));
}

}  // namespace cw
