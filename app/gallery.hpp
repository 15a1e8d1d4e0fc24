#pragma once

#include "engine/engine.hpp"
#include "services/screen_metrics.hpp"

namespace cw::app {

// A scene of every UI component under "MainView/Gallery", for trying the kit out:
// buttons of every sprite colour (the yellow "DealButton" counts taps into "Counter"), a
// disabled button, labels with outlines and inline tags, a toggle ("SoundBox"), a masked scroll
// view ("ScrollView" with content "List") and every card face found under "Images/Cards/".
// Its "WidgetsButton" hides it, uncovering the widget page.
void BuildGallery(Engine& engine, Vec2 winSize);

// The game's own widgets under "GameView/Widgets", laid out for the device: five cards
// ("Cards0 Panel/Card1".."Card5") flipped by "Buttons/FlipButton" and held by a tap or a stroke,
// counting numbers ("Cash", "Win") raised by "Buttons/CountButton", and the dialogs opened by
// "Buttons/ConfirmButton" and "Buttons/AlertButton" (their answer shows in "Answer"). It has a
// controller of its own on the headless services; "Buttons/BackButton" shows the gallery again.
void BuildWidgetGallery(Engine& engine, const ScreenMetrics& screen);

}  // namespace cw::app
