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

// One recorded round as the HISTORY screen shows it.
struct HistoryRound {
  std::string line;    // variant, hands, bet and the win
  std::string result;  // the first hand's result and how many hands won
  std::array<int, 5> dealt{};
  std::array<int, 5> drawn{};
  std::array<bool, 5> held{};
};

// A bar of the cash chart: height from 0 to 1, and whether it is at or above the start.
struct HistoryBar {
  float height = 0;
  bool up = false;
};

// Everything the HISTORY screen shows, read once as it opens.
struct HistoryContent {
  std::vector<HistoryRound> rounds;   // the last few, oldest first
  bool fourColour = false;            // the faces of the deck the table plays with
  std::string figures;                // the latest session's figures
  std::vector<std::string> variants;  // its most played variants, one line each
  std::string moreVariants;           // "AND 2 MORE VARIANTS", or empty
  std::vector<HistoryBar> bars;
  std::string chartCaption;
  std::string fairness;
  std::function<void()> click;
};

// The HISTORY screen over the lobby or the table: the rounds, browsable, the session's figures
// with a chart of the cash, and the fairness check. Its widgets and data live as long as its
// popup; browsing only changes which round shows.
class HistoryScreen {
 public:
  // Builds the screen under `view`, the newest round showing, and hands back its dimmer.
  static Object* Open(Engine& engine, Object* view, const PopupFrame& frame,
                      HistoryContent content);

  // Shows round `index` of the content (nothing when there are no rounds).
  void Show(std::size_t index);

 private:
  void Browse(int step);
  void BuildRounds(Engine& engine, Object* popup, const std::shared_ptr<HistoryScreen>& self);

  HistoryContent _content;
  std::size_t _index = 0;
  Handle<Label> _roundTitle;
  Handle<Label> _roundLine;
  Handle<Label> _result;
  std::array<Handle<Image>, 5> _dealt;
  std::array<Handle<Image>, 5> _drawn;
  std::array<ObjectHandle, 5> _heldMarks;
  Handle<Button> _previous;
  Handle<Button> _next;
};

}  // namespace ui
}  // namespace cw
