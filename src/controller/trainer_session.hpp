#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controller/sounds.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "rules/card.hpp"
#include "rules/trainer.hpp"
#include "trainer/trainer_tables.hpp"
#include "ui/text_widgets.hpp"
#include "ui/trainer_view.hpp"

namespace cw {

class Engine;
class LayoutUnits;
struct Platform;
namespace model {
class Table;
}  // namespace model
namespace ui {
struct TableWidgets;
}  // namespace ui

// The trainer at the table: the open variant's tables, the advice on the dealt hand, HINT, the
// check at DRAW and the session's tally. Main thread only; the tables build on their own thread
// and come in at the per-frame Frame().
//
// The advice is worked out once per deal, when the dealt hand is face up (under half a
// millisecond with the tables in), and kept until the next deal; nothing is worked out per frame.
class TrainerSession {
 public:
  // The table it advises on: the model, its widgets, where its popups go, and the hold of one
  // card of the first hand as the game does it.
  struct Seat {
    const model::Table& table;
    const ui::TableWidgets& widgets;
    const ObjectHandle& gameView;
    const LayoutUnits& units;
    const bool& isPlaying;  // at a table
    std::function<void(int)> hold;
  };
  TrainerSession(Engine& engine, const Platform& platform, SoundPort sound, Seat seat)
      : _engine(engine), _platform(platform), _sound(sound), _seat(std::move(seat)) {}
  TrainerSession(const TrainerSession&) = delete;
  TrainerSession& operator=(const TrainerSession&) = delete;

  bool IsOn() const { return _on; }
  // The stored switch as read at the start-up: nothing opens until a table does.
  void Load(bool on) { _on = on; }
  // The options' switch: stored, and the tables opened or released at once when at a table.
  void Switch(bool on);

  // Once per frame: the tables' build handed in, the HINT button pressable only while the
  // dealt hand waits for its holds.
  void Frame();
  // The table of the current variant shows (built now or shown again); the lobby shows.
  void TableOpened();
  void TableLeft();
  // The table was built under `safe`: its HINT and CHART buttons.
  void BuildHintButton(Object* safe);
  Object* HintObject() const;

  // The dealt first hand is face up: the advice of the last deal goes.
  void Dealt();
  // HINT or the H key: between the deal and the draw, the best hold held and its worth shown.
  void Hint();
  // DRAW was pressed: true holds the draw back (a MISTAKE is shown). The same holds pressed
  // again go on, as do holds changed to the best; holds changed to another wrong one are
  // judged afresh.
  [[nodiscard]] bool HoldsDraw();
  // The round's draw is paid: the round counts with the verdict its draw went on with.
  void RoundFinished();

  // The session panel over `view`, from the options.
  void ShowStats(Object* view);
  // The open table's strategy chart over `view`, the line that fits the dealt hand marked while
  // it waits for its holds.
  void ShowStrategy(Object* view);

  const rules::TrainerTally& Tally() const { return _tally; }
  // A round of the session drawn on a mistake, as the review shows it.
  struct Mistake {
    rules::Hand dealt{};
    unsigned chosen = 0;
    unsigned best = 0;
    std::int64_t costHundredths = 0;
    std::int64_t yoursHundredths = 0;  // one hand's expected pay, each hold
    std::int64_t bestHundredths = 0;
    int variant = -1;  // the table it was made at
  };
  // Oldest first; RESET empties it with the tally.
  const std::vector<Mistake>& Mistakes() const { return _mistakes; }
  // The review's row and opened text of one mistake.
  static ui::TrainerReviewRow ReviewRow(const Mistake& mistake);
  const TrainerTables& Tables() const { return _tables; }
  // The advice on the hand dealt last, worked out now if the tables came in after the deal;
  // null when the trainer is off, the tables are not in or no hand waits for its holds.
  const rules::TrainerAdvice* Advice();
  // The advice on the dealt first hand whether the trainer is on or not (the script's `hint`),
  // waiting for the variant's tables when they are not in yet. Empty when no dealt hand waits
  // for its holds, or the hand is not five cards of the table's deck.
  [[nodiscard]] std::optional<rules::TrainerAdvice> AdviseDealt();

  // "MISTAKE  BEST: K♠ Q♠ J♠ 10♠  COST 3.75 CREDITS" ("BEST: DRAW FIVE" when the best holds
  // nothing), then both holds' worth to one hand, the chart's line ("LINE 7: 4 TO A FLUSH BEATS
  // LOW PAIR") when given, and what a second DRAW does; a line each.
  static std::string MistakeText(const rules::TrainerAdvice& advice,
                                 const rules::HoldVerdict& verdict, const std::string& line = {});
  // "BEST HOLD  EV 12.35 PER HAND": what the best hold is expected to pay one hand, in credits.
  static std::string HintText(const rules::TrainerAdvice& advice);

 private:
  void ShowMessage(const std::string& text);
  void ShowHintButton();

  Engine& _engine;
  const Platform& _platform;
  SoundPort _sound;
  Seat _seat;
  bool _on = false;
  TrainerTables _tables;
  rules::TrainerTally _tally;
  std::vector<Mistake> _mistakes;
  Handle<TextButton> _hintButton;
  Handle<TextButton> _chartButton;
  bool _hintPressable = false;
  // The hand of the current deal waits for advice (cleared at the draw).
  bool _dealtPending = false;
  std::optional<rules::TrainerAdvice> _advice;
  // The holds a MISTAKE was last shown for in this round.
  std::optional<unsigned> _flagged;
  // What the round's draw went on with, until the round is paid.
  std::optional<rules::HoldVerdict> _drawVerdict;
};

}  // namespace cw
