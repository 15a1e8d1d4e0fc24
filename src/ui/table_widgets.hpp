#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/handle.hpp"

namespace cw {

class Card;
class Label;
class Number;
class Swipe;
class TextBoard;
class TextButton;

namespace ui {

// The handles the controller keeps of the table, and the texts and colours it drives them with.
struct TableWidgets {
  ObjectHandle bg;  // "BG", the table's root; the round's routines end with it
  std::array<Handle<Card>, 5> cards0;
  std::vector<std::array<Handle<Card>, 5>> cards;  // cards[0] is cards0
  // Option, Lobby, Deal, Plus, Double, Hand, Bet, Denom.
  std::vector<Handle<TextButton>> buttons;
  std::vector<Handle<Label>> countText;
  std::vector<Handle<Label>> rewardText;
  std::vector<ObjectHandle> rowLights;  // one per pay-table row: lit while the round made it
  // On each first-hand card: the frame of a card that makes the win, and the double-up's plate
  // naming the dealer's card or the pick, with its text.
  std::array<ObjectHandle, 5> winFrames;
  std::array<ObjectHandle, 5> pickMarks;
  std::array<Handle<Label>, 5> pickTexts;
  ObjectHandle plusObject;
  ObjectHandle doubleObject;
  Handle<TextBoard> idleBoard;
  Handle<Swipe> cardPanelSwipe;
  Handle<TextBoard> winPanel0;
  ObjectHandle cardsPanel;
  std::vector<Handle<TextBoard>> winPanel;  // winPanel[0] is winPanel0
  Handle<TextBoard> messageBoard;
  Handle<TextButton> dealButton;
  Handle<Label> betText;
  Handle<Label> handText;
  Handle<Label> totalText;
  Handle<Label> denomText;
  Handle<Label> creditText;
  Handle<Label> commitmentText;  // the round's commitment, beside the denomination
  Handle<Number> cashNumber;
  Handle<Number> winNumber;
  std::array<std::string, 4> str_idle;  // the idle board's messages, in turn
  std::array<Color, 14> colors{};       // the pay table's row colours, row 0 first
};

}  // namespace ui
}  // namespace cw
