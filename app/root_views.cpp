/*
 * Takes the scene size from the shared layout computation and gives every root object it creates
 * the one size its caller passes.
 */
#include "root_views.hpp"

#include "ui/layout.hpp"
#include "ui/palette.hpp"

namespace cw::app {

Vec2 RootViewSize(const ScreenMetrics& screen) {
  return ComputeLayout(screen).WIN_SIZE;
}

void CreateRootViews(Engine& engine, Vec2 winSize) {
  for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"}) {
    engine.CreateObject(name)->SetSize(winSize);
  }
}

Color BackdropColour() {
  return ui::kBackgroundBlue;
}

}  // namespace cw::app
