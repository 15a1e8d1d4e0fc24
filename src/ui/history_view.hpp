#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw {

class Button;
class Image;
class Label;

namespace ui {

// One hand of a recorded round: its final cards and what it made.
struct HistoryHand {
  std::array<int, 5> drawn{};
  std::string result;  // "TWO PAIR  PAID $0.50", "NOT A WINNING HAND"
};

// One recorded round as the HISTORY screen shows it.
struct HistoryRound {
  std::string line;     // variant, hands, bet and what it paid
  std::string summary;  // how many hands won
  std::array<int, 5> dealt{};
  std::array<bool, 5> held{};
  int handsPlayed = 0;
  // The first hand always; every hand when the round's cards were recorded.
  std::vector<HistoryHand> hands;
};

// A bar of the cash chart: height from 0 to 1, and whether it is at or above the start.
struct HistoryBar {
  float height = 0;
  bool up = false;
};

// A figure on the chart's cash axis, at a height from 0 to 1.
struct HistoryTick {
  float height = 0;
  std::string text;
};

// Everything the HISTORY screen shows, read once as it opens.
struct HistoryContent {
  std::vector<HistoryRound> rounds;   // the last few, oldest first
  std::size_t roundsKept = 0;         // how many the screen keeps at most
  bool fourColour = false;            // the faces of the deck the table plays with
  std::string figures;                // the latest session's figures
  std::vector<std::string> variants;  // its most played variants, one line each
  std::string moreVariants;           // "AND 2 MORE VARIANTS", or empty
  std::vector<HistoryBar> bars;
  std::vector<HistoryTick> cashTicks;  // the cash axis, lowest first
  std::string roundsAxis;              // the last round the chart reaches, "24"
  std::string fairnessVerdict;         // in words
  std::string fairness;                // the figures behind it; may be empty
  std::function<void()> click;
};

// The HISTORY screen over the lobby or the table: the rounds and each of their hands,
// browsable, the session's figures with a chart of the cash, and the fairness check. Its
// widgets and data live as long as its popup; browsing only changes what shows.
class HistoryScreen {
 public:
  // Builds the screen under `view`, the newest round showing, and hands back its dimmer. A
  // `room` taller than the reference panel (the safe area's height less the banner strip) makes
  // the panel taller, and its scrolling window with it.
  static Object* Open(Engine& engine, Object* view, const PopupFrame& frame, HistoryContent content,
                      float room = 0);

  // Shows round `index` of the content at its first hand (nothing when there are no rounds).
  void Show(std::size_t index);
  // Shows hand `index` of the round showing.
  void ShowHand(std::size_t index);

 private:
  void Browse(int step);
  void BrowseHands(int step);
  void BuildRounds(Engine& engine, Object* popup, const std::shared_ptr<HistoryScreen>& self);

  HistoryContent _content;
  std::size_t _index = 0;
  std::size_t _hand = 0;
  float _lift = 0;  // how far a taller panel moves the parts above the window up
  Handle<Label> _roundTitle;
  Handle<Label> _kept;
  Handle<Label> _roundLine;
  Handle<Label> _handTitle;
  Handle<Label> _result;
  std::array<Handle<Image>, 5> _dealt;
  std::array<Handle<Image>, 5> _drawn;
  std::array<ObjectHandle, 5> _heldMarks;
  Handle<Button> _previous;
  Handle<Button> _next;
  Handle<Button> _previousHand;
  Handle<Button> _nextHand;
};

}  // namespace ui
}  // namespace cw
