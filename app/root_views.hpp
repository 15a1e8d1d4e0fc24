#pragma once

#include "engine/engine.hpp"
#include "services/screen_metrics.hpp"

namespace cw::app {

// The size in layout units of the scene on that screen: every full-screen root has it.
Vec2 RootViewSize(const ScreenMetrics& screen);

// The four full-screen roots every screen is built in, drawn in this order: "GameView",
// "MainView", "ShopView", "BannerView". The game's main start-up finds them, so they exist before
// the game is attached.
void CreateRootViews(Engine& engine, Vec2 winSize);

// What shows beside the game where the window or page is not of its shape: the game's blue.
Color BackdropColour();

}  // namespace cw::app
