#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw {

class Image;
class Label;
class Number;

namespace ui {

// What the coin screen shows and does: the cash, the free video's and the bonus's captions, and
// the taps.
struct CoinScreenContent {
  std::int64_t cash = 0;
  std::string freeCoinCaption;  // "50 FREE COINS VIDEO"
  std::string bonusCaption;     // the bonus button's text while it is ready
  std::function<void()> onClose;
  std::function<void()> onFreeCoinClick;  // the button's own click, before any ad
  std::function<void()> onBonus;
  std::function<void()> cashTick;  // each step of the cash counting up
};

// The widgets the controller keeps or adds to: the cash counter, the free video button (the
// rewarded ad goes on it) and the bonus button with its text.
struct CoinScreenWidgets {
  Handle<Number> cash;
  ObjectHandle freeCoin;
  Handle<Image> bonusButton;
  Handle<Label> bonusText;
};

// Builds the coin screen into `root`: a dimmer with "Loading..." (left showing while an ad
// covers the popup), and the popup with its close button, cash, free video, bonus and the rate
// of coins to game cash. The root's visibility is left to the caller.
CoinScreenWidgets BuildCoinScreen(Engine& engine, Object* root, const ScreenUnits& units,
                                  CoinScreenContent content);

}  // namespace ui
}  // namespace cw
