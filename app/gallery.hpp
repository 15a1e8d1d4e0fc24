#pragma once

#include "platform/engine.hpp"

namespace cw::app {

// The four full-screen roots every screen is built in, drawn in this order: "GameView",
// "MainView", "ShopView", "BannerView".
void CreateRootViews(Engine& engine, Vec2 winSize);

// A scene of every UI component under "MainView/Gallery", for trying the kit out:
// buttons of every sprite colour (the yellow "DealButton" counts taps into "Counter"), a
// disabled button, labels with outlines and inline tags, a toggle ("SoundBox"), a masked scroll
// view ("ScrollView" with content "List") and every card face found under "Images/Cards/".
void BuildGallery(Engine& engine, Vec2 winSize);

}  // namespace cw::app
